<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ORV_report_saver</name>
    <message>
        <source>Unit test report</source>
        <translation>Отчёт о проверке блока</translation>
    </message>
    <message>
        <source>Unit type: </source>
        <translation>Тип блока: </translation>
    </message>
    <message>
        <source>serial number: </source>
        <translation>серийный номер: </translation>
    </message>
    <message>
        <source>Unit test started </source>
        <translation>Проверка блока начата </translation>
    </message>
    <message>
        <source>Firmware version: </source>
        <translation>Версия программного обеспечения: </translation>
    </message>
    <message>
        <source>Tests finished </source>
        <translation>Проверки завершены </translation>
    </message>
</context>
</TS>

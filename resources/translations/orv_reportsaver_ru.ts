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
    <message>
        <source>Error: no unit is identified, so the report has no unit to name it.</source>
        <translation>Ошибка: блок не опознан, отчёт нельзя назвать по блоку.</translation>
    </message>
    <message>
        <source>No report of this unit has been saved yet.</source>
        <translation>Отчёт этого блока ещё не сохранён.</translation>
    </message>
    <message>
        <source>Choose a report file</source>
        <translation>Выбор файла отчёта</translation>
    </message>
</context>
<context>
    <name>ReportViewers</name>
    <message>
        <source>No program on this computer opens %1; the file is there.</source>
        <translation>На этом компьютере нет программы, открывающей %1; файл находится там.</translation>
    </message>
</context>
</TS>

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
    <message>
        <source>ORV unit test report</source>
        <translation>Отчёт о проверке блока ORV</translation>
    </message>
    <message>
        <source>The report is kept as HTML: %1</source>
        <translation>Отчёт сохранён в формате HTML: %1</translation>
    </message>
    <message>
        <source>The HTML report could not be kept either.</source>
        <translation>Отчёт HTML тоже не удалось сохранить.</translation>
    </message>
    <message>
        <source>Error: the temporary report file cannot be made: %1.</source>
        <translation>Ошибка: не удалось создать временный файл отчёта: %1.</translation>
    </message>
    <message>
        <source>Error: the report folder cannot be created: %1 (%2).</source>
        <translation>Ошибка: не удалось создать папку отчётов: %1 (%2).</translation>
    </message>
    <message>
        <source>Error: the report file cannot be made: %1 (%2).</source>
        <translation>Ошибка: не удалось создать файл отчёта: %1 (%2).</translation>
    </message>
    <message>
        <source>Error: the report file cannot be made: %1 and the %2 names after it are taken.</source>
        <translation>Ошибка: не удалось создать файл отчёта: %1 и %2 следующих имён заняты.</translation>
    </message>
    <message>
        <source>Error: the report file cannot be written: %1 (%2).</source>
        <translation>Ошибка: не удалось записать файл отчёта: %1 (%2).</translation>
    </message>
    <message>
        <source>Error: the report file cannot be written.</source>
        <translation>Ошибка: не удалось записать файл отчёта.</translation>
    </message>
</context>
<context>
    <name>ReportViewers</name>
    <message>
        <source>No program on this computer opens %1; the file is there.</source>
        <translation>На этом компьютере нет программы, открывающей %1; файл находится там.</translation>
    </message>
</context>
<context>
    <name>WordProcessor</name>
    <message>
        <source>Error: no word processor is installed (LibreOffice Writer: soffice was not found).</source>
        <translation>Ошибка: текстовый редактор не установлен (LibreOffice Writer: программа soffice не найдена).</translation>
    </message>
    <message>
        <source>Error: no folder for the Word conversion could be made.</source>
        <translation>Ошибка: не удалось создать папку для преобразования в Word.</translation>
    </message>
    <message>
        <source>Error: the HTML report could not be read: </source>
        <translation>Ошибка: не удалось прочитать отчёт HTML: </translation>
    </message>
    <message>
        <source>Error: the word processor could not be started: </source>
        <translation>Ошибка: не удалось запустить текстовый редактор: </translation>
    </message>
    <message>
        <source>Error: the word processor did not finish the conversion in time.</source>
        <translation>Ошибка: текстовый редактор не завершил преобразование вовремя.</translation>
    </message>
    <message>
        <source>Error: the word processor failed with exit code </source>
        <translation>Ошибка: текстовый редактор завершился с кодом ошибки </translation>
    </message>
    <message>
        <source>Error: the word processor did not write the document.</source>
        <translation>Ошибка: текстовый редактор не записал документ.</translation>
    </message>
    <message>
        <source>Error: another file took the Word document&apos;s place: %1</source>
        <translation>Ошибка: место документа Word занято другим файлом: %1</translation>
    </message>
    <message>
        <source>Error: another file took the Word document&apos;s place during the conversion: %1</source>
        <translation>Ошибка: во время преобразования место документа Word занял другой файл: %1</translation>
    </message>
    <message>
        <source>Error: the Word document could not be written: %1 (%2).</source>
        <translation>Ошибка: не удалось записать документ Word: %1 (%2).</translation>
    </message>
</context>
<context>
    <name>DOCfileHTMLAppender</name>
    <message>
        <source>Error: the HTML report cannot be read: </source>
        <translation>Ошибка: не удалось прочитать отчёт HTML: </translation>
    </message>
</context>
<context>
    <name>OwnFile</name>
    <message>
        <source>there is no room left on the disk</source>
        <translation>на диске не осталось места</translation>
    </message>
    <message>
        <source>access is denied</source>
        <translation>доступ запрещён</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск доступен только для чтения</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>слишком длинное имя</translation>
    </message>
    <message>
        <source>something else stands in its place</source>
        <translation>на его месте находится другой объект</translation>
    </message>
    <message>
        <source>a file stands where a folder belongs</source>
        <translation>на месте папки находится файл</translation>
    </message>
    <message>
        <source>its folder is not there</source>
        <translation>его папки нет</translation>
    </message>
    <message>
        <source>a folder stands in its place</source>
        <translation>на его месте находится папка</translation>
    </message>
    <message>
        <source>the disk failed to read or write</source>
        <translation>ошибка чтения или записи диска</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>открыто слишком много файлов</translation>
    </message>
    <message>
        <source>system error %1: %2</source>
        <translation>системная ошибка %1: %2</translation>
    </message>
</context>
</TS>

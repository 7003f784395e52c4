<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DialogBDM</name>
    <message><source>BDM firmware loader</source><translation>Загрузчик прошивок BDM</translation></message>
    <message><source>Working with the unit</source><translation>Работа с Блоком</translation></message>
    <message><source>Parameters</source><translation>Параметры</translation></message>
    <message><source>No file chosen</source><translation>Файл не выбран</translation></message>
    <message><source>Node ID</source><translation>Node ID</translation></message>
    <message><source>Serial number</source><translation>Серийный номер</translation></message>
    <message><source>RAB lamp</source><translation>Лампа РАБ</translation></message>
    <message><source>OBM lamp</source><translation>Лампа ОБМ</translation></message>
    <message><source>MCU type</source><translation>Тип МК</translation></message>
    <message><source>Unit supply from BDM</source><translation>Питание Блока от BDM</translation></message>
    <message><source>Progress</source><translation>Окно процесса</translation></message>
    <message><source>Choose firmware file</source><translation>Выбор файла прошивки</translation></message>
    <message><source>Program the unit</source><translation>Прошивка Блока</translation></message>
    <message><source>Read parameters</source><translation>Чтение параметров</translation></message>
    <message><source>Write NodeID</source><translation>Запись NodeID</translation></message>
    <message><source>Update BootROM</source><translation>Обновление BootROM</translation></message>
    <message><source>Restart the unit</source><translation>Перезагрузить Блок</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
<context>
    <name>LoaderWindow</name>
    <message><source>Warning</source><translation>Предупреждение</translation></message>
    <message><source>Process is not completed !</source><translation>Процесс не завершён !</translation></message>
    <message><source>Do you really want to cancel the process ?</source><translation>Вы действительно ходите прервать процесс ?</translation></message>
    <message><source>Yes</source><translation>Да</translation></message>
    <message><source>No</source><translation>Нет</translation></message>
    <message><source>Choose firmware file</source><translation>Выбор файла прошивки</translation></message>
    <message><source>The job had ended with an error before the cancel: %1</source><translation>Работа завершена до отмены с ошибкой: %1</translation></message>
    <message><source>The job is running: this record is written as it goes, and a record without the job&apos;s end mark was cut short.</source><translation>Работа идёт: эта запись ведётся по ходу работы, и запись без отметки о завершении работы оборвана.</translation></message>
    <message><source>The job&apos;s record in %1 could not be written whole: %2 of its lines are lost (%3).</source><translation>Запись работы в %1 не удалось сохранить целиком: потеряно её строк: %2 (%3).</translation></message>
    <message><source>The job&apos;s record waits in %1 while another program writes %2: it is added to it as soon as it can be.</source><translation>Запись работы ждёт в %1, пока другая программа пишет %2: она будет добавлена туда, как только это станет возможно.</translation></message>
    <message><source>%1 lines of this record are lost here: the disk did not take them.</source><translation>Здесь потеряно строк этой записи: %1 — диск их не принял.</translation></message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DialogCAN</name>
    <message><source>CAN firmware loader</source><translation>Загрузчик прошивок CAN</translation></message>
    <message><source>Working with the unit</source><translation>Работа с Блоком</translation></message>
    <message><source>Parameters</source><translation>Параметры</translation></message>
    <message><source>No file chosen</source><translation>Файл не задан</translation></message>
    <message><source>All loadable files (*.tsk *.bnk *.glo)</source><translation>Все загружаемые файлы (*.tsk *.bnk *.glo)</translation></message>
    <message><source>TSK files (*.tsk);;BNK files (*.bnk);;GLO files (*.glo)</source><translation>TSK-файлы (*.tsk);;BNK-файлы (*.bnk);;GLO-файлы (*.glo)</translation></message>
    <message><source>Node ID</source><translation>Node ID</translation></message>
    <message><source>Power reset</source><translation>Сброс питания</translation></message>
    <message><source>Serial number</source><translation>Серийный номер</translation></message>
    <message><source>Unit type</source><translation>Тип блока</translation></message>
    <message><source>Progress</source><translation>Окно процесса</translation></message>
    <message><source>Choose firmware file</source><translation>Выбор файла прошивки</translation></message>
    <message><source>Program the unit</source><translation>Прошивка Блока</translation></message>
    <message><source>Read parameters</source><translation>Чтение параметров</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
</TS>

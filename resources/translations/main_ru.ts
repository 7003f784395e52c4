<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
    <message>
        <source>TESMAR unit test program</source>
        <translation>Программа проверки блоков TESMAR</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Проверки</translation>
    </message>
    <message>
        <source>Test options</source>
        <translation>Параметры тестирования</translation>
    </message>
    <message>
        <source>Invert test selection</source>
        <translation>Инвертировать выбор проверок</translation>
    </message>
    <message>
        <source>Start tests</source>
        <translation>Запуск проверок</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Unit acquisition</source>
        <translation>Опрос блока</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>Unit type</source>
        <translation>Тип блока</translation>
    </message>
    <message>
        <source>Supply through M1</source>
        <translation>Питание через М1</translation>
    </message>
    <message>
        <source>Supply through M1 (high power)</source>
        <translation>Питание через М1 (до 3.5А)</translation>
    </message>
    <message>
        <source>Supply through M3</source>
        <translation>Питание через М3</translation>
    </message>
    <message>
        <source>Auxilary supply</source>
        <translation>Вспомогательное питание</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Ручной режим</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Unit selection</source>
        <translation>Выбор блока</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>Программирование</translation>
    </message>
    <message>
        <source>Unit programming</source>
        <translation>Прошивка блоков</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>BDM (internal power)</source>
        <translation>BDM</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>ORV Update</source>
        <translation>Обновление ORV</translation>
    </message>
    <message>
        <source>ORV self-test</source>
        <translation>Проверка стенда ORV</translation>
    </message>
    <message>
        <source>Show error log</source>
        <translation>Показать журнал ошибок</translation>
    </message>
    <message>
        <source>Show full log</source>
        <translation>Показать полный журнал</translation>
    </message>
    <message>
        <source>BDM</source>
        <translation>BDM</translation>
    </message>
    <message>
        <source>SettingsAction</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Show test reports</source>
        <translation>Показать отчёт проверок</translation>
    </message>
    <message>
        <source>ORV module info</source>
        <translation>Информация о модулях стенда</translation>
    </message>
    <message>
        <source>The stand connection is not part of this build yet.</source>
        <translation>Связь со стендом в этой сборке пока не реализована.</translation>
    </message>
    <message>
        <source>Device serial number request</source>
        <translation>Запрос серийного номера</translation>
    </message>
    <message>
        <source>No serial number entered. Enter serial number:</source>
        <translation>Серийный номер не установлен. Введите серийный номер:</translation>
    </message>
    <message>
        <source>The serial number must be a whole number from 0 to 4294967295.</source>
        <translation>Серийный номер должен быть целым числом от 0 до 4294967295.</translation>
    </message>
    <message>
        <source>ORV-02 connection test failed.</source>
        <translation>Нет соединения с ORV-02.</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Недоступно</translation>
    </message>
    <message>
        <source>The manual test windows are not part of this build yet.</source>
        <translation>Окна ручной проверки в этой сборке пока не реализованы.</translation>
    </message>
    <message>
        <source>The automatic test is not part of this build yet.</source>
        <translation>Автоматическая проверка в этой сборке пока не реализована.</translation>
    </message>
    <message>
        <source>The stand self test is not part of this build yet.</source>
        <translation>Проверка стенда в этой сборке пока не реализована.</translation>
    </message>
    <message>
        <source>The firmware loaders are not part of this build yet.</source>
        <translation>Прошивка блоков в этой сборке пока не реализована.</translation>
    </message>
    <message>
        <source>Device ID request</source>
        <translation>Запрос идентификатора устройства</translation>
    </message>
    <message>
        <source>No device ID entered. Enter device ID:</source>
        <translation>Идентификатор устройства не установлен. Введите идентификатор устройства:</translation>
    </message>
    <message>
        <source>A device name may hold only letters, digits, &apos;-&apos; and &apos;_&apos;.</source>
        <translation>Имя устройства может содержать только буквы, цифры, «-» и «_».</translation>
    </message>
    <message>
        <source>NodeID request</source>
        <translation>Запрос NodeID</translation>
    </message>
    <message>
        <source>No NodeID selected. Enter NodeID:</source>
        <translation>NodeID не выбран. Введите NodeID:</translation>
    </message>
    <message>
        <source>Firmware loader</source>
        <translation>Программирование блока</translation>
    </message>
    <message>
        <source>The loader program %1 was not found.</source>
        <translation>Программа загрузки %1 не найдена.</translation>
    </message>
    <message>
        <source>The device name or serial number cannot name a report file.</source>
        <translation>Имя устройства или серийный номер не годятся для имени файла отчёта.</translation>
    </message>
    <message>
        <source>Built </source>
        <translation>Сборка от </translation>
    </message>
    <message>
        <source>About TESMAR unit tester</source>
        <translation>О программе ORV_Common</translation>
    </message>
</context>
<context>
    <name>ORVInfoDialog</name>
    <message>
        <source>ORV module info</source>
        <translation>Информация о модулях стенда</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адр.</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>NORDEL Technology</source>
        <translation>NORDEL Technology</translation>
    </message>
    <message>
        <source>Unit test program</source>
        <translation>Программа проверки блоков</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Programm Settings</source>
        <translation>Настройки программы</translation>
    </message>
    <message>
        <source>Report settings</source>
        <translation>Отчет проверок</translation>
    </message>
    <message>
        <source>MS Word</source>
        <translation>MS Word</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Создавать по завершении</translation>
    </message>
    <message>
        <source>Hide Word Report</source>
        <translation>Не показывать Word при записи</translation>
    </message>
    <message>
        <source>Loader settingis</source>
        <translation>Журнал программирования</translation>
    </message>
    <message>
        <source>Extended Log</source>
        <translation>Расширенный</translation>
    </message>
    <message>
        <source>M2 module type</source>
        <translation>Тип модуля M2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>

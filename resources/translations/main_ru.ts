<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>The unit&apos;s switch-off is still under way; the window waits for it to end.</source>
        <translation>Выключение блока ещё идёт; окно ждёт его завершения.</translation>
    </message>
    <message>
        <source>The stand worker did not end %1 s after the release: it was ended by force.</source>
        <translation>Поток работы со стендом не завершился за %1 с после отключения: он остановлен принудительно.</translation>
    </message>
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
        <source>The last search found unit %1 to be %2, which takes a supply of %3, not %4 V.</source>
        <translation>Последний опрос определил блок %1 как %2, который питается напряжением %3, а не %4 В.</translation>
    </message>
    <message>
        <source>Search it at %1 V all the same?</source>
        <translation>Всё равно опросить его при %1 В?</translation>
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
        <source>Settings</source>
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
        <source>Choose a report file</source>
        <translation>Выбор файла отчёта</translation>
    </message>
    <message>
        <source>DOC files (*.doc);;HTML files (*.html)</source>
        <translation>DOC Файлы (*.doc);;HTML Файлы (*.html)</translation>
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
        <source>The firmware loaders are not part of this build yet.</source>
        <translation>Прошивка блоков в этой сборке пока не реализована.</translation>
    </message>
    <message>
        <source>There is no manual test window for %1.</source>
        <translation>Для %1 нет окна ручной проверки.</translation>
    </message>
    <message>
        <source>The manual test window of %1 is not opened.</source>
        <translation>Окно ручной проверки %1 не открыто.</translation>
    </message>
    <message>
        <source>The unit with serial number %1 does not answer at NodeID %2.</source>
        <translation>Блок с серийным номером %1 не отвечает на NodeID %2.</translation>
    </message>
    <message>
        <source>There is no automatic test for %1.</source>
        <translation>Для %1 нет автоматической проверки.</translation>
    </message>
    <message>
        <source>Unit %1 identified itself as %2, not %3: its acquisition has ended. Acquire the unit again (&quot;Unit acquisition&quot;) to test it.</source>
        <translation>Блок %1 определился как %2, а не %3: его опрос завершён. Для проверки опросите блок снова («Опрос блока»).</translation>
    </message>
    <message>
        <source>Unit %1 identified itself as %2: acquire it again to test it as %3.</source>
        <translation>Блок %1 определился как %2: чтобы проверить его как %3, опросите его снова.</translation>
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
        <source>NodeID %1 was not acquired for unit %2. Enter NodeID:</source>
        <translation>NodeID %1 не получен опросом блока %2. Введите NodeID:</translation>
    </message>
    <message>
        <source>NodeID %1 is no CAN node id: enter a number from 1 to 127, or leave the field empty.</source>
        <translation>NodeID %1 не является номером узла CAN: введите число от 1 до 127 или оставьте поле пустым.</translation>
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
        <source>Waiting for the loader program to end...</source>
        <translation>Ожидание завершения программы загрузки...</translation>
    </message>
    <message>
        <source>The program closes once the loader program has ended.</source>
        <translation>Программа закроется, когда завершится программа загрузки.</translation>
    </message>
    <message>
        <source>Ending the loader program at the system&apos;s request...</source>
        <translation>Завершение программы загрузки по запросу системы...</translation>
    </message>
    <message>
        <source>the loader program was ended before it had finished; what it had switched on is not known</source>
        <translation>программа загрузки была завершена до окончания работы; что она включила, неизвестно</translation>
    </message>
    <message>
        <source>The loader program was ended at the system&apos;s request before it had finished: the unit&apos;s firmware may be incomplete.</source>
        <translation>Программа загрузки завершена по запросу системы до окончания работы: прошивка блока может быть неполной.</translation>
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
    <message>
        <source>No stand library is chosen: the library list has no entry for the settings&apos; choice.</source>
        <translation>Библиотека стенда не выбрана: в списке библиотек нет записи для выбора в настройках.</translation>
    </message>
    <message>
        <source>The stand library %1 could not be loaded: %2</source>
        <translation>Не удалось загрузить библиотеку стенда %1: %2</translation>
    </message>
    <message>
        <source>Connecting the unit with serial number %1...</source>
        <translation>Подключение блока с серийным номером %1...</translation>
    </message>
    <message>
        <source>Opening the manual test window of %1...</source>
        <translation>Открывается окно ручной проверки %1...</translation>
    </message>
    <message>
        <source>Reading the stand&apos;s modules...</source>
        <translation>Чтение модулей стенда...</translation>
    </message>
    <message>
        <source>Stopping the search and switching the unit off...</source>
        <translation>Остановка поиска и отключение питания блока...</translation>
    </message>
    <message>
        <source>The search for the unit with serial number %1 was stopped.</source>
        <translation>Поиск блока с серийным номером %1 остановлен.</translation>
    </message>
    <message>
        <source>The test was cancelled; the unit is switched off.</source>
        <translation>Тест отменён; блок выключен.</translation>
    </message>
    <message>
        <source>Press Disconnect to try again.</source>
        <translation>Нажмите «Отключить», чтобы повторить попытку.</translation>
    </message>
    <message>
        <source>The program&apos;s last run ended with the unit&apos;s supply not switched off.</source>
        <translation>Прошлый сеанс программы завершился, когда питание блока не было отключено.</translation>
    </message>
    <message>
        <source>Supply left on</source>
        <translation>Питание не отключено</translation>
    </message>
    <message>
        <source>The supply that the program&apos;s last run left on could not be switched off from here.</source>
        <translation>Питание, оставленное включённым прошлым сеансом программы, не удалось отключить отсюда.</translation>
    </message>
    <message>
        <source>Have you switched the supply off at the stand?</source>
        <translation>Вы отключили питание на стенде?</translation>
    </message>
    <message>
        <source>The stand&apos;s supply is switched off, as the technician confirmed.</source>
        <translation>Питание стенда отключено, как подтвердил оператор.</translation>
    </message>
    <message>
        <source>The program will close when the running work has ended.</source>
        <translation>Программа закроется, когда закончится текущая работа.</translation>
    </message>
    <message>
        <source>The program will close when the question &quot;%1&quot; has been answered.</source>
        <translation>Программа закроется, когда будет дан ответ на вопрос «%1».</translation>
    </message>
    <message>
        <source>The program will close when the window &quot;%1&quot; has been closed.</source>
        <translation>Программа закроется, когда будет закрыто окно «%1».</translation>
    </message>
    <message>
        <source>The unit&apos;s supply is switched off now.</source>
        <translation>Питание блока теперь отключено.</translation>
    </message>
    <message>
        <source>Switching the unit off...</source>
        <translation>Выключение блока...</translation>
    </message>
    <message>
        <source>Waiting for another program to release the exchange log...</source>
        <translation>Ожидание, пока другая программа освободит журнал обмена...</translation>
    </message>
    <message>
        <source>Not started: nothing is started on a unit whose supply could not be switched off. Press Disconnect to try again.</source>
        <translation>Не запущено: ничего не запускается, пока питание блока не удалось отключить. Нажмите «Отключить», чтобы повторить попытку.</translation>
    </message>
    <message>
        <source>The program ends with the unit&apos;s supply not switched off (%1).</source>
        <translation>Программа завершается, а питание блока не отключено (%1).</translation>
    </message>
    <message>
        <source>Close the program anyway?</source>
        <translation>Всё равно закрыть программу?</translation>
    </message>
    <message>
        <source>%1 was chosen: switching unit %2 off and ending its acquisition...</source>
        <translation>Выбран %1: отключение питания блока %2 и завершение его опроса...</translation>
    </message>
    <message>
        <source>The log %1 has not been written yet.</source>
        <translation>Журнал %1 ещё не записан.</translation>
    </message>
    <message>
        <source>The reports folder %1 cannot be made (%2).</source>
        <translation>Невозможно создать папку отчётов %1 (%2).</translation>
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
    <message>
        <source>%1 (address %2) %3.</source>
        <translation>%1 (адрес %2) %3.</translation>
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
<context>
    <name>StandartInfoDialog</name>
    <message>
        <source>Last error: </source>
        <translation>Последняя ошибка: </translation>
    </message>
    <message>
        <source>none</source>
        <translation>отсутствует</translation>
    </message>
    <message>
        <source>Switching the unit off...</source>
        <translation>Выключение блока...</translation>
    </message>
    <message>
        <source>The unit&apos;s switch-off is still under way; the window waits for it to end.</source>
        <translation>Выключение блока ещё идёт; окно ждёт его завершения.</translation>
    </message>
    <message>
        <source>The stand worker did not end %1 s after the close: it was ended by force.</source>
        <translation>Поток работы со стендом не завершился за %1 с после закрытия: он остановлен принудительно.</translation>
    </message>
    <message>
        <source>Waiting for another program to release the exchange log...</source>
        <translation>Ожидание, пока другая программа освободит журнал обмена...</translation>
    </message>
</context>
<context>
    <name>SwitchOffNotice</name>
    <message>
        <source>The unit&apos;s supply could not be switched off.</source>
        <translation>Не удалось отключить питание блока.</translation>
    </message>
    <message>
        <source>The unit may still be powered: switch the supply off at the stand.</source>
        <translation>Блок может оставаться под напряжением: отключите питание на стенде.</translation>
    </message>
</context>
<context>
    <name>StandFault</name>
    <message>
        <source>The module %1 (address %2) refused the command with error number %3, which has no known meaning.</source>
        <translation>Модуль %1 (адрес %2) отказался выполнить команду с ошибкой номер %3, значение которой неизвестно.</translation>
    </message>
    <message>
        <source>The module %1 (address %2) refused the command with error number %3: %4.</source>
        <translation>Модуль %1 (адрес %2) отказался выполнить команду с ошибкой номер %3: %4.</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH failed: the module %1 (address %2) refused the command with error number %3: %4.</source>
        <translation>Отказала FLASH блока: модуль %1 (адрес %2) отказался выполнить команду с ошибкой номер %3: %4.</translation>
    </message>
    <message>
        <source>could not take the command: a value does not fit it (status %1)</source>
        <translation>не смог принять команду: значение в неё не помещается (статус %1)</translation>
    </message>
    <message>
        <source>did not complete the exchange (status %1)</source>
        <translation>не завершил обмен (статус %1)</translation>
    </message>
    <message>
        <source>did not know the command</source>
        <translation>не знает команду</translation>
    </message>
    <message>
        <source>gave no whole answer to the command</source>
        <translation>не дал полного ответа на команду</translation>
    </message>
    <message>
        <source>The stand failed, not the unit: its module %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок: его модуль %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The stand failed in the switch-off at the run&apos;s end, not the unit: its module %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок, при выключении в конце проверки: его модуль %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The stand failed in the switch-off after the error, not the unit: its module %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок, при выключении после ошибки: его модуль %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The exchange with the unit through the module %1 (address %2) failed in the switch-off at the run&apos;s end.</source>
        <translation>Обмен с блоком через модуль %1 (адрес %2) не удался при выключении в конце проверки.</translation>
    </message>
    <message>
        <source>The exchange with the unit through the module %1 (address %2) failed in the switch-off after the error.</source>
        <translation>Обмен с блоком через модуль %1 (адрес %2) не удался при выключении после ошибки.</translation>
    </message>
    <message>
        <source>The exchange with the unit through the module %1 (address %2) failed.</source>
        <translation>Обмен с блоком через модуль %1 (адрес %2) не удался.</translation>
    </message>
    <message>
        <source>module</source>
        <translation>модуль</translation>
    </message>
    <message>
        <source>%1 (address %2) refused the command with error number %3, which has no known meaning.</source>
        <translation>%1 (адрес %2) отказался выполнить команду с ошибкой номер %3, значение которой неизвестно.</translation>
    </message>
    <message>
        <source>%1 (address %2) refused the command with error number %3: %4.</source>
        <translation>%1 (адрес %2) отказался выполнить команду с ошибкой номер %3: %4.</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH failed: %1 (address %2) refused the command with error number %3: %4.</source>
        <translation>Отказала FLASH блока: %1 (адрес %2) отказался выполнить команду с ошибкой номер %3: %4.</translation>
    </message>
    <message>
        <source>The stand failed, not the unit: %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок: %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The stand failed in the switch-off at the run&apos;s end, not the unit: %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок, при выключении в конце проверки: %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The stand failed in the switch-off after the error, not the unit: %1 (address %2) %3.</source>
        <translation>Отказал стенд, а не блок, при выключении после ошибки: %1 (адрес %2) %3.</translation>
    </message>
    <message>
        <source>The exchange with the unit through %1 (address %2) failed in the switch-off at the run&apos;s end.</source>
        <translation>Обмен с блоком через %1 (адрес %2) не удался при выключении в конце проверки.</translation>
    </message>
    <message>
        <source>The exchange with the unit through %1 (address %2) failed in the switch-off after the error.</source>
        <translation>Обмен с блоком через %1 (адрес %2) не удался при выключении после ошибки.</translation>
    </message>
    <message>
        <source>The exchange with the unit through %1 (address %2) failed.</source>
        <translation>Обмен с блоком через %1 (адрес %2) не удался.</translation>
    </message>
    <message>
        <source>The unit was not judged.</source>
        <translation>Блок не оценён.</translation>
    </message>
    <message>
        <source>The test &quot;%1&quot; was cut short; the unit was not judged.</source>
        <translation>Проверка «%1» прервана; блок не оценён.</translation>
    </message>
    <message>
        <source>The unit&apos;s supply is off.</source>
        <translation>Питание блока отключено.</translation>
    </message>
    <message>
        <source>The unit&apos;s supply may still be on.</source>
        <translation>Питание блока, возможно, не отключено.</translation>
    </message>
</context>
<context>
    <name>ORV_Exception</name>
    <message>
        <source>Gateway CAN (M2)</source>
        <translation>Шлюз CAN (M2)</translation>
    </message>
    <message>
        <source>BDM loader (M2)</source>
        <translation>Загрузчик BDM (M2)</translation>
    </message>
    <message>
        <source>Power supply (M2)</source>
        <translation>Блок питания (M2)</translation>
    </message>
    <message>
        <source>ARM Cortex (M1)</source>
        <translation>Модуль ARM Cortex (M1)</translation>
    </message>
    <message>
        <source>BHUMRA supply (M3)</source>
        <translation>Питание BHUMRA (M3)</translation>
    </message>
    <message>
        <source>Rele supply (M4)</source>
        <translation>Релейный модуль питания (M4)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестный модуль</translation>
    </message>
</context>
<context>
    <name>OperationORV</name>
    <message>
        <source>Unable to create log.</source>
        <translation>Не удалось создать журнал обмена.</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>%1 takes a supply of %2, not %3 V: its supply has been switched off.</source>
        <translation>%1 питается напряжением %2, а не %3 В: питание выключено.</translation>
    </message>
    <message>
        <source>%1 takes a supply of %2, not %3 V: its supply could not be switched off (%4).</source>
        <translation>%1 питается напряжением %2, а не %3 В: питание выключить не удалось (%4).</translation>
    </message>
</context>
<context>
    <name>ORVThread</name>
    <message>
        <source>Error status </source>
        <translation>Ошибка: статус </translation>
    </message>
    <message>
        <source>address </source>
        <translation>адрес </translation>
    </message>
    <message>
        <source>error code </source>
        <translation>код ошибки </translation>
    </message>
</context>
<context>
    <name>LoaderThread</name>
    <message>
        <source>The unit could not be restarted</source>
        <translation>Ошибка перезапуска Блока</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH was erased and the main program written in part (pages written: %1): it is not whole.</source>
        <translation>FLASH блока стерта, основная программа записана не вся (записано страниц: %1).</translation>
    </message>
    <message>
        <source>The erase of the unit&apos;s FLASH and EEPROM was begun: its program may be gone.</source>
        <translation>Стирание FLASH и EEPROM блока начато: его программы может уже не быть.</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH and EEPROM were erased: its program is gone.</source>
        <translation>FLASH и EEPROM блока стерты: его программы больше нет.</translation>
    </message>
    <message>
        <source>The erase of the unit&apos;s FLASH was begun: its program may be gone.</source>
        <translation>Стирание FLASH блока начато: его программы может уже не быть.</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH was erased: its program is gone.</source>
        <translation>FLASH блока стерта: его программы больше нет.</translation>
    </message>
    <message>
        <source>The main program was written; the BootROM was not: the unit may not start.</source>
        <translation>Основная программа записана; BootROM не записан: блок может не запуститься.</translation>
    </message>
    <message>
        <source>The main program was written; its flag was not set: the unit may not start it.</source>
        <translation>Основная программа записана; флаг записи программы не установлен: блок может её не запустить.</translation>
    </message>
    <message>
        <source>The main program was written and its flag set; the unit was not restarted.</source>
        <translation>Основная программа записана и флаг установлен; блок не перезапущен.</translation>
    </message>
    <message>
        <source>The erase of the unit&apos;s BootROM was begun and the new BootROM not written whole: the unit may not start.</source>
        <translation>Стирание BootROM блока начато, новый BootROM записан не весь: блок может не запуститься.</translation>
    </message>
    <message>
        <source>The writing of the NodeID record into the unit&apos;s EEPROM was begun: the record may be broken.</source>
        <translation>Запись NodeID в EEPROM блока начата: запись может быть испорчена.</translation>
    </message>
    <message>
        <source>%1, address %2: command %3, %4 not confirmed (the answer was not its own).</source>
        <translation>%1, адрес %2: команда %3, %4 не подтверждена (ответ не на неё).</translation>
    </message>
    <message>
        <source>%1, address %2: no answer to command %3, %4.</source>
        <translation>%1, адрес %2: нет ответа на команду %3, %4.</translation>
    </message>
    <message>
        <source>The job was stopped by the user</source>
        <translation>Работа прервана пользователем</translation>
    </message>
    <message>
        <source>The job was ended at the system&apos;s request</source>
        <translation>Работа прервана по запросу системы</translation>
    </message>
</context>
<context>
    <name>UnitReply</name>
    <message>
        <source>Searching for the unit with serial number %1: attempt %2 of %3</source>
        <translation>Поиск блока с серийным номером %1: попытка %2 из %3</translation>
    </message>
    <message>
        <source>Reading the name and the version of the unit at NodeID %1: attempt %2 of %3</source>
        <translation>Чтение имени и версии блока с NodeID %1: попытка %2 из %3</translation>
    </message>
    <message>
        <source>No unit with serial number %1 answered.</source>
        <translation>Блок с серийным номером %1 не ответил.</translation>
    </message>
    <message>
        <source>The unit with serial number %1 answered, but its name could not be read.</source>
        <translation>Блок с серийным номером %1 ответил, но его имя прочитать не удалось.</translation>
    </message>
</context>
<context>
    <name>GenericAutotester</name>
    <message>
        <source>the read of object %1/%2 at NodeID %3</source>
        <translation>чтение объекта %1/%2 у NodeID %3</translation>
    </message>
    <message>
        <source>message %1</source>
        <translation>сообщение %1</translation>
    </message>
    <message>
        <source>messages %1</source>
        <translation>сообщения %1</translation>
    </message>
    <message>
        <source>No answer on CAN%1 to %2 within %3 s.</source>
        <translation>Нет ответа по CAN%1 на %2 за %3 с.</translation>
    </message>
    <message>
        <source>Connected to the unit. </source>
        <translation>Подключение блока выполнено. </translation>
    </message>
    <message>
        <source>The unit&apos;s switch-off is still under way; the window waits for it to end.</source>
        <translation>Выключение блока ещё идёт; окно ждёт его завершения.</translation>
    </message>
    <message>
        <source>The test did not end %1 s after the stop: its thread was ended by force.</source>
        <translation>Проверка не завершилась за %1 с после остановки: её поток остановлен принудительно.</translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready for testing</source>
        <translation>Ожидание готовности блока к проверке</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> мс</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Error: status </source>
        <translation>Ошибка: статус </translation>
    </message>
    <message>
        <source>address </source>
        <translation>адрес </translation>
    </message>
    <message>
        <source>error code </source>
        <translation>код ошибки </translation>
    </message>
    <message>
        <source>Error: the unit names itself %1, not the tested type %2; no test is run.</source>
        <translation>Ошибка: блок называет себя %1, а не проверяемым типом %2; проверки не проводятся.</translation>
    </message>
    <message>
        <source>Error: no unit with serial number %1 answered; no test is run.</source>
        <translation>Ошибка: блок с серийным номером %1 не ответил; проверки не проводятся.</translation>
    </message>
    <message>
        <source>Error: %1 No test is run.</source>
        <translation>Ошибка: %1 Проверки не проводятся.</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>Test result: </source>
        <translation>Результат теста: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Result: </source>
        <translation>Результат: </translation>
    </message>
    <message>
        <source>Parameters: </source>
        <translation>Параметры: </translation>
    </message>
    <message>
        <source>supply voltage </source>
        <translation>напряжение питания </translation>
    </message>
    <message>
        <source> volt.</source>
        <translation> вольт.</translation>
    </message>
    <message>
        <source>Isolated keys check params</source>
        <translation>Параметры проверки</translation>
    </message>
    <message>
        <source>Test count: </source>
        <translation>Количество включений</translation>
    </message>
    <message>
        <source>Start test</source>
        <translation>Начать проверку</translation>
    </message>
    <message>
        <source>Cancel test</source>
        <translation>Прервать проверку</translation>
    </message>
    <message>
        <source>no verdict</source>
        <translation>нет заключения</translation>
    </message>
</context>
<context>
    <name>AutoTestDialog</name>
    <message>
        <source>Switching the unit off...</source>
        <translation>Выключение блока...</translation>
    </message>
    <message>
        <source>Automatic unit test</source>
        <translation>Автоматическая проверка блока</translation>
    </message>
    <message>
        <source>Test progress: </source>
        <translation>Проверено: </translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Сохранить отчёт</translation>
    </message>
    <message>
        <source>Show report</source>
        <translation>Показать отчёт</translation>
    </message>
    <message>
        <source>Cancel test</source>
        <translation>Прервать проверку</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Test started.</source>
        <translation>Проверка начата.</translation>
    </message>
    <message>
        <source>Error: the device is not supported.</source>
        <translation>Ошибка: данное устройство не поддерживается.</translation>
    </message>
    <message>
        <source>Test finished.</source>
        <translation>Проверка завершена.</translation>
    </message>
    <message>
        <source>Saving report...</source>
        <translation>Сохранение отчёта...</translation>
    </message>
    <message>
        <source>Report saved.</source>
        <translation>Отчёт сохранён.</translation>
    </message>
    <message>
        <source>Error: unable to save report.</source>
        <translation>Ошибка: не удалось сохранить отчёт.</translation>
    </message>
    <message>
        <source>Do you really want to cancel the test?</source>
        <translation>Вы уверенны, что хотите прервать проверку?</translation>
    </message>
    <message>
        <source>The report is not saved. Do you really want to finish the test?</source>
        <translation>Отчёт не сохранён. Вы уверенны, что хотите завершить проверку?</translation>
    </message>
    <message>
        <source>Report file: %1</source>
        <translation>Файл отчёта: %1</translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>no verdict</source>
        <translation>нет заключения</translation>
    </message>
</context>
<context>
    <name>PowerOnly_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
</context>
<context>
    <name>DialogBGARN</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBHUMRA</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogTIVEN</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>Line 1</source>
        <translation>Линия 1</translation>
    </message>
    <message>
        <source>Line 2</source>
        <translation>Линия 2</translation>
    </message>
    <message>
        <source>Line 3</source>
        <translation>Линия 3</translation>
    </message>
    <message>
        <source>Line 4</source>
        <translation>Линия 4</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Нагрузка</translation>
    </message>
    <message>
        <source>Connect socket</source>
        <translation>Подключите разъём</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source> for contact group:</source>
        <translation> для группы контактов:</translation>
    </message>
</context>
<context>
    <name>DialogBSOMAR</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Нагрузка</translation>
    </message>
    <message>
        <source>Line 1</source>
        <translation>Линия 1</translation>
    </message>
    <message>
        <source>Line 2</source>
        <translation>Линия 2</translation>
    </message>
    <message>
        <source>Line 3</source>
        <translation>Линия 3</translation>
    </message>
    <message>
        <source>Discrete signals (X3, X4)</source>
        <translation>Дискретные сигналы (X3, X4)</translation>
    </message>
</context>
<context>
    <name>BSOMAR_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Current sensor input check.</source>
        <translation>Проверка входов датчиков тока.</translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Key check with UVS present and IN8A &gt; 9V.</source>
        <translation>Проверка ключей при наличии УВС и IN8A &gt; 9V.</translation>
    </message>
    <message>
        <source>Key check with UVS absent and IN8A &gt; 9V.</source>
        <translation>Проверка ключей при отсутствии УВС и IN8A &gt; 9V.</translation>
    </message>
    <message>
        <source>Key check with UVS present and IN8A &lt; 9V.</source>
        <translation>Проверка ключей при наличии УВС и IN8A &lt; 9V.</translation>
    </message>
    <message>
        <source>IN6A and K1A+ disconnection check.</source>
        <translation>Проверка рассоединения IN6A и K1A+.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Expected values</source>
        <translation>Ожидаемые значения</translation>
    </message>
    <message>
        <source>Measured CH1</source>
        <translation>Измерено К1</translation>
    </message>
    <message>
        <source>Measured CH2</source>
        <translation>Измерено К2</translation>
    </message>
    <message>
        <source>Measured CH3</source>
        <translation>Измерено К3</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Максимальная ошибка</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input number</source>
        <translation>Номер входа</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень при </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Key number</source>
        <translation>Номер ключа</translation>
    </message>
    <message>
        <source>Output state (key on)</source>
        <translation>Состояние выхода (ключ открыт)</translation>
    </message>
    <message>
        <source>Output state (key off)</source>
        <translation>Состояние выхода (ключ закрыт)</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Нормальный режим</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Оба условия</translation>
    </message>
    <message>
        <source>Line short</source>
        <translation>Замкнуто</translation>
    </message>
    <message>
        <source>Line open</source>
        <translation>Разомкнуто</translation>
    </message>
</context>
<context>
    <name>TIVEN_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Current sensor input check.</source>
        <translation>Проверка входов датчиков тока.</translation>
    </message>
    <message>
        <source>Fuel sensor inputs check.</source>
        <translation>Проверка входов датчиков топлива.</translation>
    </message>
    <message>
        <source>DPS input check.</source>
        <translation>Проверка входа ДПС.</translation>
    </message>
    <message>
        <source>Frequency measurement inputs check.</source>
        <translation>Проверка входов измерения частоты.</translation>
    </message>
    <message>
        <source>Inductive sensor input check.</source>
        <translation>Проверка входа индуктивного датчика</translation>
    </message>
    <message>
        <source>Analog control channels check.</source>
        <translation>Проверка каналов аналогового управления</translation>
    </message>
    <message>
        <source>Direct voltage conversion check.</source>
        <translation>Проверка цифровых каналов прямого преобразования</translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>high voltage for inductive sensor test.</source>
        <translation>Высокий уровень сигнала для индуктивного датчика.</translation>
    </message>
    <message>
        <source>Test both current sensor group.</source>
        <translation>Проверка обеих групп датчиков тока.</translation>
    </message>
    <message>
        <source>Test all logic levels group.</source>
        <translation>Проверка всех групп логических входов.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Currents fed</source>
        <translation>Поданы токи</translation>
    </message>
    <message>
        <source>Currents measured (Ch.1/Ch.2/Ch.3)</source>
        <translation>Измеренные токи (К.1/К.2/К.3)</translation>
    </message>
    <message>
        <source>Currents measured (Ch.4)</source>
        <translation>Измеренные токи (К.4)</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>Connect socket</source>
        <translation>Подключите разъём</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source>Testing channels</source>
        <translation>Проверка каналов</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Testing socket</source>
        <translation>Проверка разъёма</translation>
    </message>
    <message>
        <source>Frequecies fed in</source>
        <translation>Поданы частоты</translation>
    </message>
    <message>
        <source>Measured frequencies</source>
        <translation>Измерены частоты</translation>
    </message>
    <message>
        <source>Pulse counter test</source>
        <translation>Проверка счётчика импульсов</translation>
    </message>
    <message>
        <source>Voltages fed in</source>
        <translation>Поданы напряжения</translation>
    </message>
    <message>
        <source>Measured voltages</source>
        <translation>Измерены напряжения</translation>
    </message>
    <message>
        <source>Voltages fed in (Channel 1 / Channel 2)</source>
        <translation>Поданы напряжения (Канал 1 / Канал 2)</translation>
    </message>
    <message>
        <source>Measured voltages (Channel 1 / Channel 2)</source>
        <translation>Измерены напряжения (Канал 1 / Канал 2)</translation>
    </message>
    <message>
        <source>Errors (Channel 1 / Channel 2)</source>
        <translation>Ошибки (Канал 1 / Канал 2)</translation>
    </message>
    <message>
        <source>Testing analog outputs</source>
        <translation>Формирование напряжения в каналах 1,2</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Input name</source>
        <translation>Цепь</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень при </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Group: </source>
        <translation>Группа:</translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source> TIVEN-M1(XP6) to X1 </source>
        <translation> TIVEN-М1(XP6) к X1 </translation>
    </message>
    <message>
        <source> TIVEN-M1(XP4) to X2 </source>
        <translation> TIVEN-М1(ХP4) к X2 </translation>
    </message>
    <message>
        <source> TIVEN-M1(XS2) to X9, TIVEN-M1(XS3) to X10 </source>
        <translation> TIVEN-М1(XS2) к X9, TIVEN-М1(XS3) к X10 </translation>
    </message>
    <message>
        <source> TIVEN-M1(XS5) to X3 </source>
        <translation> TIVEN-М1(XS5) к X3 </translation>
    </message>
    <message>
        <source> TIVEN-M1(XS7) to X6 </source>
        <translation> TIVEN-М1(XS7) к X6 </translation>
    </message>
    <message>
        <source> TIVEN-M3(TIVEN X5-2) to X5 </source>
        <translation> TIVEN-М3(TIVEN Х5-2) к X5 </translation>
    </message>
    <message>
        <source> TIVEN-M3(TIVEN X4) to X4 </source>
        <translation> TIVEN-М3(TIVEN Х4) к X4 </translation>
    </message>
    <message>
        <source> TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5 </source>
        <translation> TIVEN-М3(TIVEN Х11-2,X5-1) к X11,X5 </translation>
    </message>
    <message>
        <source> TIVEN-M3(TIVEN X5-2,X6) to X5,X6 </source>
        <translation> TIVEN-М3(TIVEN Х5-2,X6) к X5,X6 </translation>
    </message>
    <message>
        <source> TIVEN-M3(TIVEN X11-1) to X11 </source>
        <translation> TIVEN-М3(TIVEN Х11-1) к X11 </translation>
    </message>
    <message>
        <source> V: </source>
        <translation> В: </translation>
    </message>
    <message>
        <source> Hz: </source>
        <translation> Гц: </translation>
    </message>
</context>
<context>
    <name>DialogBFELK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>BGARN_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>DPS supply voltages check</source>
        <translation>Проверка напряжений питания ДПС</translation>
    </message>
    <message>
        <source>DPS signal check</source>
        <translation>Проверка сигналов ДПС</translation>
    </message>
    <message>
        <source>Current input check</source>
        <translation>Проверка токового входа</translation>
    </message>
    <message>
        <source>Voltage input check</source>
        <translation>Проверка входа измерения напряжения</translation>
    </message>
    <message>
        <source>Resistance input check</source>
        <translation>Проверка входа сопротивления</translation>
    </message>
    <message>
        <source>Sinusoidial signal input check</source>
        <translation>Проверка входа синусоидального сигнала</translation>
    </message>
    <message>
        <source>RS-485 sensor supply voltages check</source>
        <translation>Проверка напряжений питания датчиков RS-485</translation>
    </message>
    <message>
        <source>RS-485 interface check</source>
        <translation>Проверка интерфейса RS-485</translation>
    </message>
    <message>
        <source>1-Wire sensor supply voltages check</source>
        <translation>Проверка напряжений питания датчиков 1-Wire</translation>
    </message>
    <message>
        <source>1wire interface input check</source>
        <translation>Проверка интерфейса 1-Wire</translation>
    </message>
    <message>
        <source>RS-485 darrot interface check</source>
        <translation>Проверка протокола DARROT RS-485</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>Testing socket</source>
        <translation>Проверка разъёма</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Actual value (no load)</source>
        <translation>Фактическое значение (без нагрузки)</translation>
    </message>
    <message>
        <source>Actual value (load)</source>
        <translation>Фактическое значение (под нагрузкой)</translation>
    </message>
    <message>
        <source>Frequecies fed in</source>
        <translation>Поданы частоты</translation>
    </message>
    <message>
        <source>Measured frequencies</source>
        <translation>Измерены частоты</translation>
    </message>
    <message>
        <source>Pulse counter test</source>
        <translation>Проверка счётчика импульсов</translation>
    </message>
    <message>
        <source>Currents fed in</source>
        <translation>Поданы токи</translation>
    </message>
    <message>
        <source>Measured currents</source>
        <translation>Измерены токи</translation>
    </message>
    <message>
        <source>Voltages fed in</source>
        <translation>Поданы напряжения</translation>
    </message>
    <message>
        <source>Measured voltages</source>
        <translation>Измерены напряжения</translation>
    </message>
    <message>
        <source>Connected resistances</source>
        <translation>Подключены сопротивления</translation>
    </message>
    <message>
        <source>Measured resistances</source>
        <translation>Измерены сопротивления</translation>
    </message>
    <message>
        <source>Sinewave amplitudes</source>
        <translation>Амплитуды сигналов</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>DARROT Connection status</source>
        <translation>DARROT пакеты (RS485)</translation>
    </message>
    <message>
        <source>CAN Connection status</source>
        <translation>DARROT пакеты (CAN)</translation>
    </message>
    <message>
        <source>DARROT Online</source>
        <translation>Пакеты получены</translation>
    </message>
    <message>
        <source>DARROT Offline</source>
        <translation>Пакеты не получены</translation>
    </message>
    <message>
        <source>CAN Online</source>
        <translation>Пакеты получены</translation>
    </message>
    <message>
        <source>CAN Offline</source>
        <translation>Пакеты не получены</translation>
    </message>
    <message>
        <source>No verdict</source>
        <translation>Нет заключения</translation>
    </message>
    <message>
        <source>not fed</source>
        <translation>не подан</translation>
    </message>
    <message>
        <source>The stand could not feed %1 mA: its current source feeds %2 to %3 mA.</source>
        <translation>Стенд не смог подать %1 мА: его источник тока подаёт от %2 до %3 мА.</translation>
    </message>
</context>
<context>
    <name>BHUMRA_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Key check with UVS present.</source>
        <translation>Проверка коммутации ключей при наличии сигнала UVS.</translation>
    </message>
    <message>
        <source>Key check with UVS absent.</source>
        <translation>Проверка коммутации ключей при отсутствии сигнала UVS.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Check K8.</source>
        <translation>Проверять цепи ключа К8.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Key number</source>
        <translation>Номер ключа</translation>
    </message>
    <message>
        <source>Output state (key on)</source>
        <translation>Состояние выхода (ключ открыт)</translation>
    </message>
    <message>
        <source>Output state (key off)</source>
        <translation>Состояние выхода (ключ закрыт)</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
</context>
<context>
    <name>SelfTestDialog</name>
    <message>
        <source>ORV self test</source>
        <translation>Проверка стенда ORV</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>Result: none</source>
        <translation>Результат: отсутствует</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Завершить проверку</translation>
    </message>
    <message>
        <source>Module presence test</source>
        <translation>Проверка комплектности модулей</translation>
    </message>
    <message>
        <source>RS-232 interface test</source>
        <translation>Проверка интерфейса RS-232</translation>
    </message>
    <message>
        <source>RS-485 interface test</source>
        <translation>Проверка интерфейса RS-485</translation>
    </message>
    <message>
        <source>1wire interface test</source>
        <translation>Проверка интерфейса 1wire</translation>
    </message>
    <message>
        <source>UART interface test</source>
        <translation>Проверка интерфейса UART</translation>
    </message>
    <message>
        <source>CAN interface test</source>
        <translation>Проверка интерфейса CAN</translation>
    </message>
    <message>
        <source>BDM interface test</source>
        <translation>Проверка интерфейса BDM</translation>
    </message>
    <message>
        <source>Cartridge interface test</source>
        <translation>Проверка интерфейса картриджа</translation>
    </message>
    <message>
        <source>Current source test</source>
        <translation>Проверка источника тока</translation>
    </message>
    <message>
        <source>-1...+1V voltage source test</source>
        <translation>Проверка источника напряжения -1...+1В</translation>
    </message>
    <message>
        <source>0...+5V voltage source test</source>
        <translation>Проверка источника напряжения 0...+5В</translation>
    </message>
    <message>
        <source>DPS signal test</source>
        <translation>Проверка сигнала ДПС</translation>
    </message>
    <message>
        <source>Sin signal test</source>
        <translation>Проверка синусоидального сигнала</translation>
    </message>
    <message>
        <source>0...+60V voltage source test</source>
        <translation>Проверка источника питания в диапазоне 0...+60В</translation>
    </message>
    <message>
        <source>0...+120V voltage source test</source>
        <translation>Проверка источника питания в диапазоне 0...+120В</translation>
    </message>
    <message>
        <source>0...+180V voltage source test</source>
        <translation>Проверка источника питания в диапазоне 0...+180В</translation>
    </message>
    <message>
        <source>Load resistances test</source>
        <translation>Проверка сопротивлений нагрузки</translation>
    </message>
    <message>
        <source>0...+50V voltage measurement check</source>
        <translation>Проверка измерения напряжений 0...+50В</translation>
    </message>
    <message>
        <source>Resistance meter test</source>
        <translation>Проверка измерения сопротивления</translation>
    </message>
    <message>
        <source>PWM signal meter check</source>
        <translation>Проверка измерения параметров ШИМ сигнала</translation>
    </message>
    <message>
        <source>Buzzer test</source>
        <translation>Проверка звукового излучателя</translation>
    </message>
    <message>
        <source>Result: passed</source>
        <translation>Результат: пройден</translation>
    </message>
    <message>
        <source>Result: failed</source>
        <translation>Результат: не пройден</translation>
    </message>
    <message>
        <source>Preparing the stand for the check...</source>
        <translation>Подготовка стенда к проверке...</translation>
    </message>
    <message>
        <source>Putting the stand back after the check...</source>
        <translation>Возврат стенда в исходное состояние после проверки...</translation>
    </message>
    <message>
        <source>Waiting for an answer on the CAN bus...</source>
        <translation>Ожидание ответа по шине CAN...</translation>
    </message>
    <message>
        <source>Waiting for the RS-485 sensor to start...</source>
        <translation>Ожидание запуска датчика RS-485...</translation>
    </message>
    <message>
        <source>Asking the RS-485 sensor: try %1 of %2...</source>
        <translation>Опрос датчика RS-485: попытка %1 из %2...</translation>
    </message>
    <message>
        <source>Reading the unit through the BDM loader...</source>
        <translation>Чтение блока через загрузчик BDM...</translation>
    </message>
    <message>
        <source>Waiting for the cartridge to start...</source>
        <translation>Ожидание запуска картриджа...</translation>
    </message>
    <message>
        <source>Asking the cartridge at NodeID %1...</source>
        <translation>Опрос картриджа с NodeID %1...</translation>
    </message>
    <message>
        <source>Waiting for another program to release the exchange log...</source>
        <translation>Ожидание, пока другая программа освободит журнал обмена...</translation>
    </message>
    <message>
        <source>The window will close when the running check has ended.</source>
        <translation>Окно закроется, когда закончится текущая проверка.</translation>
    </message>
    <message>
        <source>ORV self test: %1 passed.</source>
        <translation>Проверка стенда ORV: %1 пройдена.</translation>
    </message>
    <message>
        <source>ORV self test: %1 failed.</source>
        <translation>Проверка стенда ORV: %1 не пройдена.</translation>
    </message>
    <message>
        <source>ORV self test: %1 ended without a result.</source>
        <translation>Проверка стенда ORV: %1 завершена без результата.</translation>
    </message>
    <message>
        <source>ORV self test: unable to create the exchange log.</source>
        <translation>Проверка стенда ORV: не удалось создать журнал обмена.</translation>
    </message>
    <message>
        <source>No answer from NodeID %1</source>
        <translation>Нет ответа от NodeID %1</translation>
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
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source> V</source>
        <translation> В</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Гц</translation>
    </message>
    <message>
        <source> Exchange error </source>
        <translation> Ошибка обмена </translation>
    </message>
    <message>
        <source> no signal </source>
        <translation> нет сигнала </translation>
    </message>
    <message>
        <source>, duty cycle </source>
        <translation>, скв. </translation>
    </message>
</context>
<context>
    <name>ValueInputTestDialog</name>
    <message>
        <source>Choose value: </source>
        <translation>Выберите значение: </translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Test failed</source>
        <translation>Тест не пройден</translation>
    </message>
    <message>
        <source>Test passed</source>
        <translation>Тест пройден</translation>
    </message>
</context>
<context>
    <name>ValueReadTestDialog</name>
    <message>
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message>
        <source>Test failed</source>
        <translation>Тест не пройден</translation>
    </message>
    <message>
        <source>Test passed</source>
        <translation>Тест пройден</translation>
    </message>
</context>
<context>
    <name>ValueReadValueWriteTestDialog</name>
    <message>
        <source>Choose value: </source>
        <translation>Выберите значение: </translation>
    </message>
    <message>
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Test failed</source>
        <translation>Тест не пройден</translation>
    </message>
    <message>
        <source>Test passed</source>
        <translation>Тест пройден</translation>
    </message>
</context>
<context>
    <name>BPALOR_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Input lines test.</source>
        <translation>Проверка входных цепей.</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source> V</source>
        <translation> В</translation>
    </message>
    <message>
        <source> mV</source>
        <translation> мВ</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Tolerance: </source>
        <translation>Допуск: </translation>
    </message>
</context>
<context>
    <name>BLORT_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Input lines test.</source>
        <translation>Проверка входных цепей.</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source> V</source>
        <translation> В</translation>
    </message>
    <message>
        <source> mV</source>
        <translation> мВ</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
</context>
<context>
    <name>BKIMO_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
</context>
<context>
    <name>BWOLK_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>GPS module test.</source>
        <translation>Проверка GPS-модуля.</translation>
    </message>
    <message>
        <source>GPRS module test.</source>
        <translation>Проверка GPRS-модуля.</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Широта</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Долгота</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>GPS status</source>
        <translation>Состояние GPS</translation>
    </message>
    <message>
        <source>GPRS status</source>
        <translation>Состояние GPRS</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>BWERN_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>WEXEL supply voltage check.</source>
        <translation>Проверка напряжения питания WEXEL.</translation>
    </message>
    <message>
        <source>RTC operation check.</source>
        <translation>Проверка отсчёта времени.</translation>
    </message>
    <message>
        <source>WEXEL exchange test.</source>
        <translation>Проверка обмена c WEXEL.</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Отклонение</translation>
    </message>
    <message>
        <source> sec.</source>
        <translation> сек.</translation>
    </message>
</context>
<context>
    <name>BRUSK_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>CAN2 exchange test.</source>
        <translation>Проверка обмена по шине CAN2.</translation>
    </message>
    <message>
        <source>GPS test.</source>
        <translation>Проверка GPS.</translation>
    </message>
    <message>
        <source>GPRS test.</source>
        <translation>Проверка GPRS.</translation>
    </message>
    <message>
        <source>RS485-1 test.</source>
        <translation>Проверка RS485-1.</translation>
    </message>
    <message>
        <source>RS485-2 test.</source>
        <translation>Проверка RS485-2.</translation>
    </message>
    <message>
        <source>RS232-2 test.</source>
        <translation>Проверка RS232-2.</translation>
    </message>
</context>
<context>
    <name>DialogBKIMO</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBKIMOW</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBPALOR</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBLORT</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>BGLIMB_autotester</name>
    <message>
        <source>1wire interface input check</source>
        <translation>GLIM-320. Проверка интерфейса 1-Wire.</translation>
    </message>
    <message>
        <source>PS0 logic levels detection check</source>
        <translation>GLIM-320. Проверка потенциальных входов типа 1.</translation>
    </message>
    <message>
        <source>AS current input check</source>
        <translation>GLIM-320. Проверка измерения тока 4-20 мА.</translation>
    </message>
    <message>
        <source>PS1 logic levels detection check</source>
        <translation>GLIM-202. Проверка потенциальных входов типа 2.</translation>
    </message>
    <message>
        <source>DU1 key check</source>
        <translation>GLIM-202. Проверка каналов дискретного управления типа 2.</translation>
    </message>
    <message>
        <source>DU1 isolated keys check</source>
        <translation>GLIM-202. Проверка изолированных ключей</translation>
    </message>
    <message>
        <source>No key was checked: choose a key and a count above 0.</source>
        <translation>Ключи не проверены: выберите ключ и число включений больше 0.</translation>
    </message>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Simple logic level test.</source>
        <translation>Ускоренная проверка потенциальных входов</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Currents fed</source>
        <translation>Поданы токи</translation>
    </message>
    <message>
        <source>Measured currents</source>
        <translation>Измерены токи</translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Key off</source>
        <translation>Ключ закрыт</translation>
    </message>
    <message>
        <source>Key on</source>
        <translation>Ключ открыт</translation>
    </message>
</context>
<context>
    <name>BGLIMC_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input lines test.</source>
        <translation>Проверка входных цепей.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source> V</source>
        <translation> В</translation>
    </message>
    <message>
        <source> mV</source>
        <translation> мВ</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
</context>
<context>
    <name>BGLIMD_autotester</name>
    <message>
        <source>1wire interface input check</source>
        <translation>GLIM-420. Проверка интерфейса 1-Wire.</translation>
    </message>
    <message>
        <source>PS0 logic levels detection check</source>
        <translation>GLIM-420. Проверка потенциальных входов.</translation>
    </message>
    <message>
        <source>AS current input check</source>
        <translation>GLIM-420. Проверка измерения тока 4-20 мА.</translation>
    </message>
    <message>
        <source>DU1 key check</source>
        <translation>GLIM-420. Проверка каналов дискретного управления.</translation>
    </message>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Simple logic level test.</source>
        <translation>Ускоренная проверка потенциальных входов</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Currents fed</source>
        <translation>Поданы токи</translation>
    </message>
    <message>
        <source>Measured currents</source>
        <translation>Измерены токи</translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Key off</source>
        <translation>Ключ закрыт</translation>
    </message>
    <message>
        <source>Key on</source>
        <translation>Ключ открыт</translation>
    </message>
</context>
<context>
    <name>DialogBGLIMA</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBGLIMB</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBGLIMC</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBGLIMD</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogSELTA</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBZEFT</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>The unit could not be put back into its RONKU fuel sensor mode before the window closed: it may be left in its FENRIK or OLVANE mode. Open the window again and run the test in the RONKU mode to put it back.</source>
        <translation>Блок не удалось вернуть в режим датчика топлива RONKU до закрытия окна: он мог остаться в режиме FENRIK или OLVANE. Откройте окно снова и включите проверку в режиме RONKU, чтобы вернуть его.</translation>
    </message>
</context>
<context>
    <name>DialogBMERK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBNESTO</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source> CAN2 and USB to X3-7K </source>
        <translation> CAN2 и USB к X3-7K </translation>
    </message>
    <message>
        <source> RONKU to X3-7K </source>
        <translation> RONKU к X3-7K </translation>
    </message>
</context>
<context>
    <name>SELTA_autotester</name>
    <message>
        <source>Connect socket</source>
        <translation>Подключите разъём</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Test both current sensor group.</source>
        <translation>Проверять обе группы датчиков тока.</translation>
    </message>
    <message>
        <source>Test both fuel sensor channels.</source>
        <translation>Проверять оба канала датчиков топлива.</translation>
    </message>
    <message>
        <source>Test all 3 resistive inputs.</source>
        <translation>Проверять все 3 резистивных входа.</translation>
    </message>
    <message>
        <source>Test both logic input groups.</source>
        <translation>Проверять обе группы логических входов.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>System voltage test.</source>
        <translation>Проверка формирования системного питания.</translation>
    </message>
    <message>
        <source>Current sensor input check.</source>
        <translation>Проверка входов датчиков тока.</translation>
    </message>
    <message>
        <source>Fuel sensor inputs check.</source>
        <translation>Проверка входа датчика топлива.</translation>
    </message>
    <message>
        <source>DPS input check.</source>
        <translation>Проверка входа ДПС.</translation>
    </message>
    <message>
        <source>Frequency measurement inputs check.</source>
        <translation>Проверка входов измерения частоты.</translation>
    </message>
    <message>
        <source>1wire interface check.</source>
        <translation>Проверка интерфейса 1-Wire.</translation>
    </message>
    <message>
        <source>Resistance inputs check.</source>
        <translation>Проверка резистивных входов.</translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Currents fed</source>
        <translation>Поданы токи</translation>
    </message>
    <message>
        <source>Currents measured (Ch. 1 / Ch. 3)</source>
        <translation>Измерены токи (кан. 1 / кан. 3)</translation>
    </message>
    <message>
        <source>Currents measured (Ch. 2 / Ch. 4)</source>
        <translation>Измерены токи (кан. 2 / кан. 4)</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>Connect desired pressure sensor input socket </source>
        <translation>Подключите разъём нужного входа датчика давления </translation>
    </message>
    <message>
        <source>Testing channels</source>
        <translation>Проверка каналов</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Connect desired fuel sensor input socket </source>
        <translation>Подключите разъём нужного входа датчика топлива </translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Testing socket</source>
        <translation>Проверка разъёма</translation>
    </message>
    <message>
        <source>Frequecies fed in</source>
        <translation>Поданы частоты</translation>
    </message>
    <message>
        <source>Measured frequencies</source>
        <translation>Измерены частоты</translation>
    </message>
    <message>
        <source>Pulse counter test</source>
        <translation>Проверка счётчика импульсов</translation>
    </message>
    <message>
        <source>Measured frequencies (Channel 1 / Channel 2)</source>
        <translation>Измерены частоты (канал 1 / канал 2)</translation>
    </message>
    <message>
        <source>(Low amplitude channel) </source>
        <translation>(канал низкой амплитуды) </translation>
    </message>
    <message>
        <source>(Hi amplitude channel) </source>
        <translation>(канал высокой амплитуды) </translation>
    </message>
    <message>
        <source>Connect desired resistance input socket </source>
        <translation>Подключите разъём нужного резистивного входа </translation>
    </message>
    <message>
        <source>R1</source>
        <translation>R1</translation>
    </message>
    <message>
        <source> actual value</source>
        <translation> фактическое значение</translation>
    </message>
    <message>
        <source>R2</source>
        <translation>R2</translation>
    </message>
    <message>
        <source>R3</source>
        <translation>R3</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Максимальная ошибка</translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Connect desired logic input socket </source>
        <translation>Подключите разъём нужной группы логических входов </translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source> M1(X4-7K) to X6 </source>
        <translation> М1(X4-7K) к X6 </translation>
    </message>
    <message>
        <source> M1(X4-7K) to X7 </source>
        <translation> М1(X4-7K) к X7 </translation>
    </message>
    <message>
        <source> SELTA-SIN to M1(X4-7K) and X10 </source>
        <translation> SELTA-SIN к М1(X4-7K) и X10 </translation>
    </message>
    <message>
        <source> SELTA-ISEN to M1(X3-7K) and X14 </source>
        <translation> SELTA-ISEN к М1(X3-7K) и X14 </translation>
    </message>
    <message>
        <source> SELTA-ISEN to M1(X3-7K) and X15 </source>
        <translation> SELTA-ISEN к М1(X3-7K) и X15 </translation>
    </message>
    <message>
        <source> SELTA-DPS to M1(X4-7K) and X8 </source>
        <translation> SELTA-ДПС к М1(X4-7K) и X8 </translation>
    </message>
    <message>
        <source> SELTA-SIN to M1(X4-7K) and X9 </source>
        <translation> SELTA-SIN к М1(X4-7K) и X9 </translation>
    </message>
    <message>
        <source> M1(X5-7K) to X11 </source>
        <translation> М1(X5-7K) к X11 </translation>
    </message>
    <message>
        <source> M1(X5-7K) to X12 </source>
        <translation> М1(X5-7K) к X12 </translation>
    </message>
    <message>
        <source> M1(X5-7K) to X13 </source>
        <translation> М1(X5-7K) к X13 </translation>
    </message>
    <message>
        <source> TIVEN-M3 to X4 </source>
        <translation> TIVEN-M3 к X4 </translation>
    </message>
    <message>
        <source> TIVEN-M3 to X5 </source>
        <translation> TIVEN-M3 к X5 </translation>
    </message>
</context>
<context>
    <name>BNESTO_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>System voltage test.</source>
        <translation>Проверка формирования системного питания.</translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Fuel sensor inputs check.</source>
        <translation>Проверка входа датчика топлива.</translation>
    </message>
    <message>
        <source>Frequency measurement inputs check.</source>
        <translation>Проверка входов измерения частоты.</translation>
    </message>
    <message>
        <source>RS485 line check.</source>
        <translation>Проверка интерфейса RS485.</translation>
    </message>
    <message>
        <source>USS impulse check.</source>
        <translation>Проверка интерфейса датчика расхода топлива.</translation>
    </message>
    <message>
        <source>CAN2 line check.</source>
        <translation>Проверка интерфейса CAN2.</translation>
    </message>
    <message>
        <source>USB line check.</source>
        <translation>Проверка интерфейса USB.</translation>
    </message>
    <message>
        <source>Clock signal check.</source>
        <translation>Проверка часов реального времени.</translation>
    </message>
    <message>
        <source>Open sensor check.</source>
        <translation>Проверка датчика открытия блока.</translation>
    </message>
    <message>
        <source>Connect adapter</source>
        <translation>Подключите адаптер</translation>
    </message>
    <message>
        <source>to socket</source>
        <translation>к разьему</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Frequecies fed in</source>
        <translation>Поданы частоты</translation>
    </message>
    <message>
        <source>Measured frequencies</source>
        <translation>Измерены частоты</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>Test Uss</source>
        <translation>Проверка УСС</translation>
    </message>
    <message>
        <source>Frequencies</source>
        <translation>Частоты</translation>
    </message>
    <message>
        <source>Pulse counter before</source>
        <translation>Счётчик импульсов до</translation>
    </message>
    <message>
        <source>Pulse counter after</source>
        <translation>Счётчик импульсов после</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Desired voltage</source>
        <translation>Требуемое напряжение</translation>
    </message>
    <message>
        <source>USB voltage</source>
        <translation>Напряжение USB</translation>
    </message>
    <message>
        <source>Realtime value</source>
        <translation>Показания часов</translation>
    </message>
    <message>
        <source>Disared state</source>
        <translation>Ожидаемое состояние</translation>
    </message>
    <message>
        <source>state</source>
        <translation>состояние</translation>
    </message>
    <message>
        <source>press block opening switches</source>
        <translation>Нажать переключатели открытия блока</translation>
    </message>
    <message>
        <source>release block opening switches</source>
        <translation>Отпустить переключатели открытия блока</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрыто</translation>
    </message>
    <message>
        <source>open</source>
        <translation>открыто</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source> M1(X3-7K) </source>
        <translation> М1(X3-7K) </translation>
    </message>
</context>
<context>
    <name>BZEFT_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Fuel sensor inputs check.</source>
        <translation>Проверка входа датчика топлива.</translation>
    </message>
    <message>
        <source>FENRIK interface check.</source>
        <translation>Проверка интерфейса FENRIK.</translation>
    </message>
    <message>
        <source>OLVANE interface check.</source>
        <translation>Проверка интерфейса OLVANE.</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Ожидаемое значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет связи</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>FENRIK status</source>
        <translation>Состояние FENRIK</translation>
    </message>
    <message>
        <source>OLVANE status</source>
        <translation>Состояние OLVANE</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
</context>
<context>
    <name>BMERK_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
</context>
<context>
    <name>DialogBWOLK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBWERN</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>Remote WEXEL</source>
        <translation>Удаленный WEXEL</translation>
    </message>
    <message>
        <source>RTC</source>
        <translation>Часы реального времени</translation>
    </message>
</context>
<context>
    <name>DialogBRUSK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>CAN2 test</source>
        <translation>Проверка CAN2</translation>
    </message>
    <message>
        <source>RS485_1 test</source>
        <translation>Проверка RS485_1</translation>
    </message>
    <message>
        <source>RS485_2 test</source>
        <translation>Проверка RS485_2</translation>
    </message>
    <message>
        <source>RS232_2 test</source>
        <translation>Проверка RS232_2</translation>
    </message>
    <message>
        <source>Serial ports</source>
        <translation>Последовательные порты</translation>
    </message>
    <message>
        <source>Communication status</source>
        <translation>Статус обмена</translation>
    </message>
    <message>
        <source>GPS status:</source>
        <translation>Статус GPS:</translation>
    </message>
    <message>
        <source>GPRS status:</source>
        <translation>Статус GPRS:</translation>
    </message>
</context>
<context>
    <name>DialogBHESP</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>UVS</source>
        <translation>УВС</translation>
    </message>
</context>
<context>
    <name>DialogBTARP</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBVINTA</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBMOVR</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
    <message>
        <source>Connect socket</source>
        <translation>Подключите разъём</translation>
    </message>
    <message>
        <source>then press OK.</source>
        <translation>и нажмите ОК.</translation>
    </message>
    <message>
        <source> (CAN-2) to X1 </source>
        <translation> (CAN-2) к X1 </translation>
    </message>
    <message>
        <source> (CAN-2) to X3 </source>
        <translation> (CAN-2) к X3 </translation>
    </message>
    <message>
        <source> (M-1)X3-7K to X5 </source>
        <translation> (M-1)X3-7K к X5 </translation>
    </message>
    <message>
        <source> (M-1)X3-7K to X7 </source>
        <translation> (M-1)X3-7K к X7 </translation>
    </message>
</context>
<context>
    <name>DialogRONK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogVORKA</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBFOSK</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>BFOSK_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
</context>
<context>
    <name>SupplyBlock</name>
    <message>
        <source>Supply voltage</source>
        <translation>Напряжение питания, В</translation>
    </message>
</context>
<context>
    <name>DialogBPERVA</name>
    <message>
        <source>UVS</source>
        <translation>УВС</translation>
    </message>
</context>
<context>
    <name>DialogBDREVK</name>
    <message>
        <source>BDREVK</source>
        <translation>BDREVK</translation>
    </message>
</context>
<context>
    <name>BJURTEN_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Simple Logic levels.</source>
        <translation>Упрощенная проверка логических уровней.</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень при </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
</context>
<context>
    <name>BJURT_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Logic levels detection check.</source>
        <translation>Проверка определения логических уровней.</translation>
    </message>
    <message>
        <source>Simple Logic levels.</source>
        <translation>Упрощенная проверка логических уровней.</translation>
    </message>
    <message>
        <source>Test at supply voltage of </source>
        <translation>Проверка при напряжении питания равном </translation>
    </message>
    <message>
        <source>Test for logic levels of </source>
        <translation>Проверка при логических уровнях равных </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Level at </source>
        <translation>Уровень при </translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Overall test result: </source>
        <translation>Итоговый результат проверки: </translation>
    </message>
    <message>
        <source>test passed</source>
        <translation>тест пройден</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>тест не пройден</translation>
    </message>
</context>
<context>
    <name>BKORD_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>CAN bus exchange test.</source>
        <translation>Проверка обмена по шине CAN.</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>Test output voltage with no load.</source>
        <translation>Проверка выходного напряжения без нагрузки.</translation>
    </message>
    <message>
        <source>Test output voltage under load.</source>
        <translation>Проверка выходного напряжения под нагрузкой.</translation>
    </message>
    <message>
        <source>Input voltages</source>
        <translation>Входные напряжения</translation>
    </message>
    <message>
        <source>Output voltages</source>
        <translation>Выходные напряжения</translation>
    </message>
</context>
<context>
    <name>BDREVK_autotester</name>
    <message>
        <source>Test output voltage with no load.</source>
        <translation>Проверка выходного напряжения без нагрузки.</translation>
    </message>
    <message>
        <source>Test output voltage under load.</source>
        <translation>Проверка выходного напряжения под нагрузкой.</translation>
    </message>
    <message>
        <source>Input voltages</source>
        <translation>Входные напряжения</translation>
    </message>
    <message>
        <source>Output voltages</source>
        <translation>Выходные напряжения</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage range check.</source>
        <translation>Проверка диапазона напряжений питания.</translation>
    </message>
    <message>
        <source>Test switch.</source>
        <translation>Проверка выключателя.</translation>
    </message>
    <message>
        <source>Switch state</source>
        <translation>Состояние выключателя</translation>
    </message>
    <message>
        <source>Output voltage</source>
        <translation>Выходное напряжение</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source> V.</source>
        <translation> В.</translation>
    </message>
    <message>
        <source>Turn power swich off, please.</source>
        <translation>Переведите выключатель в положение &quot;отключено&quot;.</translation>
    </message>
    <message>
        <source>Turn power swich on, please.</source>
        <translation>Переведите выключатель в положение &quot;включено&quot;.</translation>
    </message>
</context>
<context>
    <name>BLUSK_autotester</name>
    <message>
        <source>Power consumption test.</source>
        <translation>Проверка потребляемой мощности.</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Actual value</source>
        <translation>Фактическое значение</translation>
    </message>
    <message>
        <source>Margin usage</source>
        <translation>Выбрано запаса</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Power consumption</source>
        <translation>Потребляемая мощность</translation>
    </message>
    <message>
        <source>Current consumption</source>
        <translation>Токопотребление</translation>
    </message>
    <message>
        <source> Watt</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source> mA</source>
        <translation> мА</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не пройдено</translation>
    </message>
    <message>
        <source>Input voltage</source>
        <translation>Входное напряжение</translation>
    </message>
    <message>
        <source>Expected name</source>
        <translation>Ожидаемая модификация</translation>
    </message>
    <message>
        <source>Actual name</source>
        <translation>Обнаруженная модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>DeviceName match</source>
        <translation>DeviceName совпадает</translation>
    </message>
    <message>
        <source>DeviceName - no match</source>
        <translation>DeviceName не совпадает</translation>
    </message>
    <message>
        <source>Using NodeID = </source>
        <translation>Используется NodeID = </translation>
    </message>
    <message>
        <source>CAN2 interface test.</source>
        <translation>Проверка интерфейса CAN2.</translation>
    </message>
</context>
<context>
    <name>CanThread</name>
    <message>
        <source>No connection with the stand</source>
        <translation>Нет связи с ORV</translation>
    </message>
    <message>
        <source>The unit&apos;s NodeID could not be read</source>
        <translation>Ошибка чтения NodeID</translation>
    </message>
    <message>
        <source>The unit&apos;s type could not be read</source>
        <translation>Ошибка считывания типа Блока</translation>
    </message>
    <message>
        <source>The unit was not found</source>
        <translation>Блок не найден</translation>
    </message>
    <message>
        <source>The program could not be loaded</source>
        <translation>Ошибка загрузки программы</translation>
    </message>
    <message>
        <source>The transit program could not be loaded</source>
        <translation>Ошибка загрузки транзитной программы</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH could not be erased</source>
        <translation>Ошибка стирания FLASH</translation>
    </message>
    <message>
        <source>The program could not be written</source>
        <translation>Ошибка записи программы</translation>
    </message>
    <message>
        <source>The flag of the written program could not be set</source>
        <translation>Ошибка установки флага записи программы</translation>
    </message>
    <message>
        <source>The unit has no supply!!!</source>
        <translation>Отсутствует питание на блоке!!!</translation>
    </message>
</context>
<context>
    <name>BdmThread</name>
    <message>
        <source>The unit&apos;s BootROM could not be updated</source>
        <translation>Ошибка обновления BootROM</translation>
    </message>
    <message>
        <source>The unit&apos;s parameters could not be read</source>
        <translation>Ошибка чтения параметров блока</translation>
    </message>
    <message>
        <source>The unit&apos;s NodeID could not be written</source>
        <translation>Ошибка записи NodeID блока</translation>
    </message>
    <message>
        <source>The unit could not be programmed</source>
        <translation>Ошибка прошивки Блока</translation>
    </message>
    <message>
        <source>The RAB command failed</source>
        <translation>Ошибка команды РАБ</translation>
    </message>
    <message>
        <source>The OBM command failed</source>
        <translation>Ошибка команды ОБМ</translation>
    </message>
    <message>
        <source>The unit could not be put into BDM mode</source>
        <translation>Ошибка входа в режим BDM</translation>
    </message>
    <message>
        <source>The microcontroller&apos;s type could not be read</source>
        <translation>Ошибка считывания типа МК</translation>
    </message>
    <message>
        <source>No connection with the BDMLoader module</source>
        <translation>Нет связи с блоком BDMLoader</translation>
    </message>
    <message>
        <source>The BDM loader answers only while &quot;Unit supply from BDM&quot; is ticked.</source>
        <translation>Загрузчик BDM отвечает только при отмеченном &quot;Питание Блока от BDM&quot;.</translation>
    </message>
    <message>
        <source>The unit could not be prepared</source>
        <translation>Ошибка подготовки Блока</translation>
    </message>
    <message>
        <source>The unit&apos;s FLASH and EEPROM could not be erased</source>
        <translation>Ошибка стирания FLASH и EEPROM</translation>
    </message>
    <message>
        <source>The programming mode could not be set</source>
        <translation>Ошибка установки режима программирования</translation>
    </message>
    <message>
        <source>Programming the unit failed</source>
        <translation>Ошибка программирования</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>The memory image is larger than the unit&apos;s memory: %1 bytes</source>
        <translation>Образ памяти больше памяти Блока: %1 байт</translation>
    </message>
    <message>
        <source>The bank image is larger than 16 banks of 16 KB: %1 bytes</source>
        <translation>Образ банков больше 16 банков по 16 КБ: %1 байт</translation>
    </message>
    <message>
        <source>The firmware file is larger than %1 MB: %2 bytes</source>
        <translation>Файл прошивки больше %1 МБ: %2 байт</translation>
    </message>
    <message>
        <source>an odd number of hex digits</source>
        <translation>нечётное число шестнадцатеричных цифр</translation>
    </message>
    <message>
        <source>a character that is not a hex digit</source>
        <translation>не шестнадцатеричная цифра</translation>
    </message>
    <message>
        <source>the byte count %1 does not match the record&apos;s length</source>
        <translation>счётчик байт %1 не совпадает с длиной записи</translation>
    </message>
    <message>
        <source>a wrong checksum</source>
        <translation>неверная контрольная сумма</translation>
    </message>
    <message>
        <source>an S2 record shorter than its address</source>
        <translation>запись S2 короче адреса</translation>
    </message>
    <message>
        <source>an S%1 record of the wrong length</source>
        <translation>запись S%1 не того размера</translation>
    </message>
    <message>
        <source>The firmware file cannot be opened: %1</source>
        <translation>Файл прошивки не открывается: %1</translation>
    </message>
    <message>
        <source>The firmware file was read in part: %1 bytes of %2</source>
        <translation>Файл прошивки прочитан не полностью: %1 байт из %2</translation>
    </message>
    <message>
        <source>The firmware file&apos;s type is not supported (.tsk, .bnk or .glo expected): %1</source>
        <translation>Тип файла прошивки не поддерживается (ожидается .tsk, .bnk или .glo): %1</translation>
    </message>
    <message>
        <source>The firmware file is empty</source>
        <translation>Файл прошивки пуст</translation>
    </message>
    <message>
        <source>Line %1 of the firmware file: %2</source>
        <translation>Строка %1 файла прошивки: %2</translation>
    </message>
    <message>
        <source>the S%1 record counts %2 data records, but the file has %3 before it</source>
        <translation>запись S%1 насчитывает %2 записей данных, а в файле до неё их %3</translation>
    </message>
    <message>
        <source>data after the end record</source>
        <translation>данные после записи конца файла</translation>
    </message>
    <message>
        <source>the record from address 0x%1 runs past the top of the unit&apos;s memory</source>
        <translation>запись с адреса 0x%1 выходит за верх памяти Блока</translation>
    </message>
    <message>
        <source>address 0x%1 falls in no page of the unit&apos;s memory</source>
        <translation>адрес 0x%1 не попадает ни в одну страницу памяти Блока</translation>
    </message>
    <message>
        <source>address 0x%1 is given earlier in the file</source>
        <translation>адрес 0x%1 уже задан раньше в файле</translation>
    </message>
    <message>
        <source>The firmware file has no S2 data records</source>
        <translation>В файле прошивки нет записей данных S2</translation>
    </message>
    <message>
        <source>The firmware file has neither an end record (S7, S8, S9) nor a record count (S5, S6) that matches its data records</source>
        <translation>В файле прошивки нет ни записи конца (S7, S8, S9), ни числа записей (S5, S6), совпадающего с записями данных</translation>
    </message>
</context>
</TS>

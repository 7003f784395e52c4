<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ORV_log_saver</name>
    <message>
        <source>Log file created, </source>
        <translation>Создан файл журнала, </translation>
    </message>
    <message>
        <source>Error log file created, </source>
        <translation>Создан файл журнала ошибок, </translation>
    </message>
    <message>
        <source>Connection error log file created, </source>
        <translation>Создан файл журнала ошибок соединения, </translation>
    </message>
    <message>
        <source>Program started, </source>
        <translation>Программа запущена, </translation>
    </message>
    <message>
        <source>Program terminated, </source>
        <translation>Прекращение работы, </translation>
    </message>
    <message>
        <source>Program terminated at the system&apos;s request (%1), </source>
        <translation>Прекращение работы по запросу системы (%1), </translation>
    </message>
    <message>
        <source>%1 lines wait for another program to release the exchange log: they are written to it as soon as it does.</source>
        <translation>Строк, ожидающих, пока другая программа освободит журнал обмена: %1; они будут записаны в него, как только она это сделает.</translation>
    </message>
    <message>
        <source>%1 lines of the exchange log were written to %2: they could not be written to the log before this program ended. Its next start writes them into the log, marked as late.</source>
        <translation>Строки журнала обмена (%1) записаны в %2: до завершения этой программы их не удалось записать в журнал. При следующем запуске программа запишет их в журнал с пометкой о позднем добавлении.</translation>
    </message>
    <message>
        <source>%1 lines of the exchange log wait until it can be written again: they are written to it as soon as it can.</source>
        <translation>Строк журнала обмена, ожидающих, пока запись в него снова станет возможной: %1; они будут записаны в него, как только это станет возможно.</translation>
    </message>
    <message>
        <source>%1 lines of the exchange log are lost: neither the log nor a file of their own could be written before this program ended.</source>
        <translation>Строки журнала обмена (%1) потеряны: до завершения этой программы не удалось записать ни журнал, ни отдельный файл для них.</translation>
    </message>
    <message>
        <source>The exchange log cannot be written, and the %1 MB of its lines kept for it meanwhile are full: the lines that follow are lost until it can be written again. The log then says how many.</source>
        <translation>Журнал обмена не удаётся записать, и %1 МБ его строк, сохранённых для него за это время, заполнены: следующие строки теряются, пока запись в журнал снова не станет возможной. Тогда журнал скажет, сколько их.</translation>
    </message>
    <message>
        <source>%1 lines of the exchange log are lost here: it could not be written, and the %2 MB of its lines kept for it meanwhile were full.</source>
        <translation>Строки журнала обмена (%1) здесь потеряны: журнал не удавалось записать, и %2 МБ его строк, сохранённых для него за это время, были заполнены.</translation>
    </message>
    <message>
        <source>Lines of the exchange log that an earlier run of the program could not write wait in %1: they are written into the log, marked as late, as soon as it can be written.</source>
        <translation>Строки журнала обмена, которые не удалось записать при прошлом запуске программы, ожидают в %1: они будут записаны в журнал с пометкой о позднем добавлении, как только запись станет возможной.</translation>
    </message>
    <message>
        <source>Lines that an earlier run of the program could not write, written late from %1:</source>
        <translation>Строки, которые не удалось записать при прошлом запуске программы, записаны позднее из %1:</translation>
    </message>
    <message>
        <source>End of the lines written late.</source>
        <translation>Конец строк, записанных позднее.</translation>
    </message>
    <message>
        <source>The exchange log is written again: the lines kept meanwhile are in it.</source>
        <translation>Журнал обмена снова ведётся: сохранённые за это время строки записаны в него.</translation>
    </message>
    <message>
        <source>Device type: </source>
        <translation>Тип устройства: </translation>
    </message>
    <message>
        <source>Request: </source>
        <translation>Запрос: </translation>
    </message>
    <message>
        <source>Response: Success (</source>
        <translation>Ответ: Успешно (</translation>
    </message>
    <message>
        <source>Response (command codes do not match): Success (</source>
        <translation>Ответ (коды комманд не совпадают): Успешно (</translation>
    </message>
    <message>
        <source>Response: Error (</source>
        <translation>Ответ: Ошибка (</translation>
    </message>
    <message>
        <source>The exchange log is not being written: %1 could not be written (%2). Its lines are kept and written to it as soon as it can be written again.</source>
        <translation>Журнал обмена не ведётся: не удалось записать %1 (%2). Его строки сохраняются и будут записаны в него, как только запись снова станет возможной.</translation>
    </message>
</context>
<context>
    <name>ORV_log_event</name>
    <message>
        <source> (BootLoader mode)</source>
        <translation> (режим BootLoader)</translation>
    </message>
    <message>
        <source> (unknown mode)</source>
        <translation> (неизвестный режим)</translation>
    </message>
    <message>
        <source>Unknown device type</source>
        <translation>Неизвестный тип устройства</translation>
    </message>
    <message>
        <source>No request</source>
        <translation>Запрос отсутствует</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
    <message>
        <source>No error</source>
        <translation>Нет ошибки</translation>
    </message>
    <message>
        <source>Incorrect response address</source>
        <translation>Некорректный адрес в ответе</translation>
    </message>
    <message>
        <source>Comand type mismatch</source>
        <translation>Несовпадение типа команды</translation>
    </message>
    <message>
        <source>Incorrect address</source>
        <translation>Некорректный адрес</translation>
    </message>
    <message>
        <source>Incorrect command type</source>
        <translation>Некорректный тип команды</translation>
    </message>
    <message>
        <source>Incorrect pointer received</source>
        <translation>Получен некорректный указатель</translation>
    </message>
    <message>
        <source>Exchange error, </source>
        <translation>Ошибка обмена, </translation>
    </message>
    <message>
        <source>no error</source>
        <translation>нет ошибок</translation>
    </message>
    <message>
        <source>library not found</source>
        <translation>Библиотека не найдена</translation>
    </message>
    <message>
        <source>connection open error</source>
        <translation>ошибка открытия соединения</translation>
    </message>
    <message>
        <source>parameter setup error</source>
        <translation>ошибка установки параметров</translation>
    </message>
    <message>
        <source>connection close error</source>
        <translation>ошибка закрытия соединения</translation>
    </message>
    <message>
        <source>buffer purge error</source>
        <translation>ошибка выгрузки буффера</translation>
    </message>
    <message>
        <source>write error</source>
        <translation>ошибка записи</translation>
    </message>
    <message>
        <source>read error</source>
        <translation>ошибка чтения</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>ошибка CRC</translation>
    </message>
    <message>
        <source>output buffer too small</source>
        <translation>выходной буффер имеет недостаточный размер</translation>
    </message>
    <message>
        <source>library error</source>
        <translation>ошибка библиотеки</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>ORV_generic_request_parser</name>
    <message>
        <source>empty packet</source>
        <translation>пустой пакет</translation>
    </message>
    <message>
        <source>not implemented</source>
        <translation>не реализовано</translation>
    </message>
</context>
<context>
    <name>ORV_generic_response_parser</name>
    <message>
        <source>empty packet</source>
        <translation>пустой пакет</translation>
    </message>
    <message>
        <source>command not identified</source>
        <translation>команда не была опознана</translation>
    </message>
</context>
<context>
    <name>ORV_BootLoader_request_parser</name>
    <message>
        <source>Bootloader mode entry / Firmware ID request</source>
        <translation>Вход в режим загрузчика / Запрос идентификатора ПО</translation>
    </message>
    <message>
        <source>Address autoincrement support request</source>
        <translation>Запрос поддержки автоинкремента адреса</translation>
    </message>
    <message>
        <source>FLASH address setup</source>
        <translation>Установка адреса FLASH</translation>
    </message>
    <message>
        <source>Upload buffer size request</source>
        <translation>Запрос размера буфера загрузки</translation>
    </message>
    <message>
        <source>Upload page to memory</source>
        <translation>Загрузка страницы в память</translation>
    </message>
    <message>
        <source>Read page from memory</source>
        <translation>Чтение страницы из памяти</translation>
    </message>
    <message>
        <source>FLASH erase</source>
        <translation>Очистка FLASH-памяти</translation>
    </message>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Programming mode entry</source>
        <translation>Вход в режим программирования</translation>
    </message>
    <message>
        <source>Programming mode exit</source>
        <translation>Выход из режима программирования</translation>
    </message>
    <message>
        <source>Bootloader type request</source>
        <translation>Запрос типа загрузчика</translation>
    </message>
    <message>
        <source>Microcontroller code request</source>
        <translation>Запрос кода микроконтроллера</translation>
    </message>
    <message>
        <source>Device type and EEPROM rewrite flag setup</source>
        <translation>Настройка типа устройства и флага перезаписи EEPROM</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
</context>
<context>
    <name>ORV_BootLoader_response_parser</name>
    <message>
        <source>Autoincrement support presents</source>
        <translation>Поддержка автоинктремента присутствует</translation>
    </message>
    <message>
        <source>Autoincrement support is absent</source>
        <translation>Поддержка автоинктремента отсутствует</translation>
    </message>
    <message>
        <source>FLASH address is set</source>
        <translation>Адрес FLASH установлен</translation>
    </message>
    <message>
        <source>Upload buffer is available, </source>
        <translation>Буфер загрузки доступен, </translation>
    </message>
    <message>
        <source>Upload buffer is not available, </source>
        <translation>Буфер загрузки недоступен, </translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> байт</translation>
    </message>
    <message>
        <source>Page upload is finished</source>
        <translation>Загрузка страницы завершена</translation>
    </message>
    <message>
        <source>device type is incorrect or not set</source>
        <translation>тип устройства не установлен или некорректен</translation>
    </message>
    <message>
        <source>FLASH erase is finished</source>
        <translation>Очистка FLASH завершена</translation>
    </message>
    <message>
        <source>Device is reset</source>
        <translation>Устройство перезапущено</translation>
    </message>
    <message>
        <source>Programming mode is engaged</source>
        <translation>Задействован режим программирования</translation>
    </message>
    <message>
        <source>Programming mode is not engaged</source>
        <translation>Режим программирования не задействован</translation>
    </message>
    <message>
        <source>Serial bootloader is used</source>
        <translation>Используется последовательный загрузчик</translation>
    </message>
    <message>
        <source>Unknown bootloader type is used: </source>
        <translation>Неизвестный тип используеммого загрузчика: </translation>
    </message>
    <message>
        <source>Microcontroller code: </source>
        <translation>Код микроконтроллера: </translation>
    </message>
    <message>
        <source>unknown, </source>
        <translation>неизвестно, </translation>
    </message>
    <message>
        <source>Device type and EEPROM rewrite flag is set</source>
        <translation>Тип устройства и флаг перезаписи EEPROM установлены</translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
</context>
<context>
    <name>ORV_gateway_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Supply voltage request</source>
        <translation>Запрос напряжения питания</translation>
    </message>
    <message>
        <source>MOb setup</source>
        <translation>Настройка МОбов</translation>
    </message>
    <message>
        <source>Enquee message to CAN bus</source>
        <translation>Установка сообщений в очередь CAN</translation>
    </message>
    <message>
        <source>CAN controller enable</source>
        <translation>Включение CAN-контроллера</translation>
    </message>
    <message>
        <source>CAN controller disable</source>
        <translation>Отключение CAN-контроллера</translation>
    </message>
    <message>
        <source>Reinitialize CAN controller</source>
        <translation>Перезапуск CAN-контроллера</translation>
    </message>
    <message>
        <source>CAN message counter value request</source>
        <translation>Запрос количества сообщений CAN в очереди</translation>
    </message>
    <message>
        <source>CAN messages request</source>
        <translation>Запрос сообщений CAN из очереди</translation>
    </message>
    <message>
        <source>CAN terminator enable</source>
        <translation>Подключение CAN-терминатора</translation>
    </message>
    <message>
        <source>CAN terminator disable</source>
        <translation>Отключение CAN-терминатора</translation>
    </message>
    <message>
        <source>Unit FLASH page load</source>
        <translation>Загрузка страницы во FLASH-память блока</translation>
    </message>
    <message>
        <source>CAN message transmittion</source>
        <translation>Посылка сообщения в CAN-сать</translation>
    </message>
    <message>
        <source>Unit RAM page load</source>
        <translation>Загрузка страницы в RAM-память блока</translation>
    </message>
    <message>
        <source>CAN controller error request</source>
        <translation>Запрос ошибок CAN-контроллера</translation>
    </message>
    <message>
        <source>CAN controller rate setup</source>
        <translation>Установка скорости CAN-контроллера</translation>
    </message>
    <message>
        <source>LLS protocol enable/disable</source>
        <translation>Инициализация/Деинициализация LLS-протокола</translation>
    </message>
    <message>
        <source>Read unit NodeID</source>
        <translation>Чтение NodeID блока</translation>
    </message>
    <message>
        <source>Enable LLS, Read unit NodeID, Disable LLS</source>
        <translation>Инициализация LLS-протокола, Чтение NodeID блока, Деинициализация LLS-протокола</translation>
    </message>
    <message>
        <source>Client SDO enable/disable</source>
        <translation>Инициализация/Деинициализация SDO клиента</translation>
    </message>
    <message>
        <source>Unit OD read through SDO</source>
        <translation>Чтение ОД блока через SDO</translation>
    </message>
    <message>
        <source>Unit OD write through SDO</source>
        <translation>Запись ОД блока через SDO</translation>
    </message>
    <message>
        <source>Wait for unit CAN response</source>
        <translation>Ожидание CAN-сообщения от блока</translation>
    </message>
    <message>
        <source>CAN controller enable/disable</source>
        <translation>Включение/выключение CAN-контроллера</translation>
    </message>
    <message>
        <source>CAN terminator enable/disable</source>
        <translation>Включение/выключение CAN-терминатора</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
</context>
<context>
    <name>ORV_gateway_response_parser</name>
    <message>
        <source>MObs are set</source>
        <translation>Мобы установлены</translation>
    </message>
    <message>
        <source>Messages are put to a CAN bus queue</source>
        <translation>Сообщения добавлены в очередь CAN</translation>
    </message>
    <message>
        <source>CAN controller enabled</source>
        <translation>CAN-контроллер включен</translation>
    </message>
    <message>
        <source>CAN controller disabled</source>
        <translation>CAN-контроллер отключен</translation>
    </message>
    <message>
        <source>CAN controller reinitialized</source>
        <translation>CAN-контроллер переинициализирован</translation>
    </message>
    <message>
        <source>CAN terminator enabled</source>
        <translation>CAN-терминатор подключен</translation>
    </message>
    <message>
        <source>CAN terminator disabled</source>
        <translation>CAN-терминатор отключен</translation>
    </message>
    <message>
        <source>Unit FLASH page loaded</source>
        <translation>Страница  FLASH загружена</translation>
    </message>
    <message>
        <source>CAN messages are sent</source>
        <translation>Сообщения CAN отправлены</translation>
    </message>
    <message>
        <source>Unit RAM page loaded</source>
        <translation>Страница RAM загружена</translation>
    </message>
    <message>
        <source>CAN controller parameter accepted</source>
        <translation>Настройки CAN-контроллера приняты</translation>
    </message>
    <message>
        <source>LLS protocol status is set</source>
        <translation>Состояние LLS-протокола установлено</translation>
    </message>
    <message>
        <source>Client SDO status is set</source>
        <translation>Состояние SDO клиента установлено</translation>
    </message>
    <message>
        <source>Unit OD write through SDO finished</source>
        <translation>Запись ОД блока через SDO завершена</translation>
    </message>
    <message>
        <source>Unit CAN response detected</source>
        <translation>CAN-сообщение от блока получено</translation>
    </message>
    <message>
        <source>CAN controller status is set</source>
        <translation>Состояние CAN-контроллера установлено</translation>
    </message>
    <message>
        <source>CAN terminator status is set</source>
        <translation>Состояние CAN-терминатора установлено</translation>
    </message>
    <message>
        <source>MOb quantity error</source>
        <translation>Неверное количество МОбов</translation>
    </message>
    <message>
        <source>Handle error</source>
        <translation>ошибка Handle</translation>
    </message>
    <message>
        <source>ID error</source>
        <translation>ошибка ID</translation>
    </message>
    <message>
        <source>cmd error</source>
        <translation>ошибка cmd</translation>
    </message>
    <message>
        <source>dlc error</source>
        <translation>ошибка dlc</translation>
    </message>
    <message>
        <source>IDE error</source>
        <translation>ошибка IDE</translation>
    </message>
    <message>
        <source>rtr error</source>
        <translation>ошибка rtr</translation>
    </message>
    <message>
        <source>Incorrect MOb</source>
        <translation>Некорректный МОб</translation>
    </message>
    <message>
        <source>CAN-controller not active</source>
        <translation>CAN-контроллер не включен</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Превышено время ожидания</translation>
    </message>
    <message>
        <source>Page write error</source>
        <translation>Ошибка записи страницы</translation>
    </message>
    <message>
        <source>No response trom the unit</source>
        <translation>Нет ответа от блока</translation>
    </message>
    <message>
        <source>Data verification failed</source>
        <translation>Ошибка проверки данных</translation>
    </message>
    <message>
        <source>supply voltage is </source>
        <translation>напряжение питания равно </translation>
    </message>
    <message>
        <source>Data load error: </source>
        <translation>Ошибка загрузки данных: </translation>
    </message>
    <message>
        <source> MObs in a queue</source>
        <translation> МОБов в очереди</translation>
    </message>
    <message>
        <source>CAN transmitter errors: </source>
        <translation>ошибок CAN передатчика: </translation>
    </message>
    <message>
        <source>, CAN receiver errors: </source>
        <translation>, ошибок CAN приёмника: </translation>
    </message>
    <message>
        <source>, ERRP flag</source>
        <translation>, ERRP флаг</translation>
    </message>
    <message>
        <source>, BOFF flag</source>
        <translation>, BOFF флаг</translation>
    </message>
    <message>
        <source>Unit NodeID = </source>
        <translation>NodeID блока = </translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
    <message>
        <source>Unit OD read through SDO finished: </source>
        <translation>Чтение ОД блока через SDO завершено: </translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
</context>
<context>
    <name>ORV_BDMLoad_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Supply voltage request</source>
        <translation>Запрос напряжения питания</translation>
    </message>
    <message>
        <source>Unit reset</source>
        <translation>Перезапуск блока</translation>
    </message>
    <message>
        <source>Unit FLASH read</source>
        <translation>Чтение FLASH-памяти блока</translation>
    </message>
    <message>
        <source>Unit FLASH write</source>
        <translation>Запись FLASH-памяти блока</translation>
    </message>
    <message>
        <source>FLASH sector erase</source>
        <translation>Очистка сектора FLASH-памяти</translation>
    </message>
    <message>
        <source>Unit FLASH page load</source>
        <translation>Загрузка страницы во FLASH-память блока</translation>
    </message>
    <message>
        <source>Unit FLASH page read</source>
        <translation>Чтение страницы FLASH-памяти блока</translation>
    </message>
    <message>
        <source>FLASH number and bank setup</source>
        <translation>Настройка номера и банка FLASH-памяти</translation>
    </message>
    <message>
        <source>Unit EEPROM data setup</source>
        <translation>Настройка EEPROM-данных блока</translation>
    </message>
    <message>
        <source>Unit NodeID read</source>
        <translation>Чтение NodeID блока</translation>
    </message>
    <message>
        <source>RAB bulb state setup</source>
        <translation>Установка состояния лампы РАБ</translation>
    </message>
    <message>
        <source>OBM bulb state setup</source>
        <translation>Установка состояния лампы ОБМ</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
</context>
<context>
    <name>ORV_BDMLoad_response_parser</name>
    <message>
        <source>Unit is reset</source>
        <translation>Блок перезапущен</translation>
    </message>
    <message>
        <source>Unit FLASH written</source>
        <translation>Запись во FLASH блока произведена</translation>
    </message>
    <message>
        <source>FLASH sector is erased</source>
        <translation>FLASH сектор очищен</translation>
    </message>
    <message>
        <source>Unit FLASH page loaded</source>
        <translation>Страница  FLASH загружена</translation>
    </message>
    <message>
        <source>FLASH number and bank are set</source>
        <translation>Номер и банк FLASH установлены</translation>
    </message>
    <message>
        <source>Unit EEPROM data is set</source>
        <translation>Данные EEPROM блока установлены</translation>
    </message>
    <message>
        <source>RAB bulb state is set</source>
        <translation>Состояние лампы РАБ установлено</translation>
    </message>
    <message>
        <source>OBM bulb state is set</source>
        <translation>Состояние лампы ОБМ установлено</translation>
    </message>
    <message>
        <source>address is not dividable by 0x100</source>
        <translation>адрес не кратен 0x100</translation>
    </message>
    <message>
        <source>incorrect rate set to BDM</source>
        <translation>некорректная скорость в BDM</translation>
    </message>
    <message>
        <source>FLASH errors are not reset</source>
        <translation>ошибки FLASH не очищены</translation>
    </message>
    <message>
        <source>sector cleanup error</source>
        <translation>ошибка очистки сектора</translation>
    </message>
    <message>
        <source>address is not dividable by 0x80</source>
        <translation>адрес не кратен 0x80</translation>
    </message>
    <message>
        <source>page write error</source>
        <translation>ошибка записи страницы</translation>
    </message>
    <message>
        <source>supply voltage is </source>
        <translation>напряжение питания равно </translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
    <message>
        <source>Unit NodeID = </source>
        <translation>NodeID блока = </translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
</context>
<context>
    <name>ORV_PowerSupply_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Supply voltage request</source>
        <translation>Запрос напряжения питания</translation>
    </message>
    <message>
        <source>Power supply channel switch</source>
        <translation>Переключение канала ИП</translation>
    </message>
    <message>
        <source>Turn off all the power channels</source>
        <translation>Отключение всех каналов ИП</translation>
    </message>
    <message>
        <source>PSU command</source>
        <translation>Команда для ИП</translation>
    </message>
    <message>
        <source>PSU enable</source>
        <translation>Включение ИП</translation>
    </message>
    <message>
        <source>PSU disable</source>
        <translation>Отключение ИП</translation>
    </message>
    <message>
        <source>Read voltage</source>
        <translation>Считывание напряжения</translation>
    </message>
    <message>
        <source>Read current</source>
        <translation>Считывание тока</translation>
    </message>
    <message>
        <source>Read power</source>
        <translation>Считывание мощности</translation>
    </message>
    <message>
        <source>Set voltage</source>
        <translation>Установка напряжения</translation>
    </message>
    <message>
        <source>Set current limit</source>
        <translation>Установка ограничения тока</translation>
    </message>
    <message>
        <source>Set power limit</source>
        <translation>Установка ограничения мощности</translation>
    </message>
    <message>
        <source>BDM controller enable/disable</source>
        <translation>Включение/выключение контроллера БДМ</translation>
    </message>
    <message>
        <source>Enable PSU channel (0 volt output)</source>
        <translation>Включение канала ИП (0 вольт на выходе)</translation>
    </message>
    <message>
        <source>Disable PSU channel (0 volt output)</source>
        <translation>Отключение канала ИП (0 вольт на выходе)</translation>
    </message>
    <message>
        <source>Set PSU channel voltage</source>
        <translation>Установка напряжения канала ИП</translation>
    </message>
    <message>
        <source>Set PSU channel current limit</source>
        <translation>Установка ограничения тока канала ИП</translation>
    </message>
    <message>
        <source>Set PSU channel power limit</source>
        <translation>Установка ограничения мощности канала ИП</translation>
    </message>
    <message>
        <source>Read PSU channel voltage</source>
        <translation>Считывание напряжения канала ИП</translation>
    </message>
    <message>
        <source>Read PSU channel current</source>
        <translation>Считывание тока канала ИП</translation>
    </message>
    <message>
        <source>Read PSU channel power</source>
        <translation>Считывание мощности канала ИП</translation>
    </message>
    <message>
        <source>Enable multiple PSU channels (0 volt output)</source>
        <translation>Включение нескольких каналов ИП (0 вольт на выходе)</translation>
    </message>
    <message>
        <source>Disable multiple PSU channels (0 volt output)</source>
        <translation>Отключение нескольких каналов ИП (0 вольт на выходе)</translation>
    </message>
    <message>
        <source>Set multiple PSU channels voltage</source>
        <translation>Установка напряжения нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Set multiple PSU channels current limit</source>
        <translation>Установка ограничения тока нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Set multiple PSU channels power limit</source>
        <translation>Установка ограничения мощности нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Read multiple PSU channel voltage</source>
        <translation>Считывание напряжения нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Read multiple PSU channel current</source>
        <translation>Считывание тока нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Read multiple PSU channel power</source>
        <translation>Считывание мощности нескольких каналов ИП</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source> amps</source>
        <translation> ампер</translation>
    </message>
    <message>
        <source>channels: </source>
        <translation>каналов: </translation>
    </message>
    <message>
        <source>CH</source>
        <translation>К</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
</context>
<context>
    <name>ORV_PowerSupply_response_parser</name>
    <message>
        <source>PSU channel is switched</source>
        <translation>Канал ИП переключен</translation>
    </message>
    <message>
        <source>All the power channels are turned off</source>
        <translation>Все каналы источника питания отключены</translation>
    </message>
    <message>
        <source>PSU is enabled</source>
        <translation>ИП включен</translation>
    </message>
    <message>
        <source>PSU is disabled</source>
        <translation>ИП отключен</translation>
    </message>
    <message>
        <source>Voltage is set</source>
        <translation>Напряжение установлено</translation>
    </message>
    <message>
        <source>Current limit is set</source>
        <translation>Токоограничение установлено</translation>
    </message>
    <message>
        <source>Power limit is set</source>
        <translation>Ограничение мощности установлено</translation>
    </message>
    <message>
        <source>BDM controller status is set</source>
        <translation>Состояние контроллера БДМ установлено</translation>
    </message>
    <message>
        <source>PSU channel is enabled</source>
        <translation>Канал ИП включен</translation>
    </message>
    <message>
        <source>PSU channel is disabled</source>
        <translation>Канал ИП отключен</translation>
    </message>
    <message>
        <source>PSU channel voltage is set</source>
        <translation>Напряжение канала ИП установлено</translation>
    </message>
    <message>
        <source>PSU channel current limit is set</source>
        <translation>Токоограничение канала ИП установлено</translation>
    </message>
    <message>
        <source>PSU channel power limit is set</source>
        <translation>Ограничение мощности канала ИП установлено</translation>
    </message>
    <message>
        <source>PSU channels are enabled</source>
        <translation>Запрошеные каналы ИП включены</translation>
    </message>
    <message>
        <source>PSU channels are disabled</source>
        <translation>Запрошеные каналы ИП отключены</translation>
    </message>
    <message>
        <source>PSU channels voltage is set</source>
        <translation>Напряжения запрошеных каналов ИП установлены</translation>
    </message>
    <message>
        <source>PSU channels current limit is set</source>
        <translation>Токоограничения запрошеных каналов ИП установлены</translation>
    </message>
    <message>
        <source>PSU channels power limit is set</source>
        <translation>Ограничения мощности запрошеных каналов ИП установлены</translation>
    </message>
    <message>
        <source>supply voltage is </source>
        <translation>напряжение питания равно </translation>
    </message>
    <message>
        <source>current voltage is </source>
        <translation>текущее напряжение равно </translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>current limit is </source>
        <translation>ограничение тока установлено в </translation>
    </message>
    <message>
        <source> amps</source>
        <translation> ампер</translation>
    </message>
    <message>
        <source>current power is </source>
        <translation>текущая мощность равна </translation>
    </message>
    <message>
        <source> watt</source>
        <translation> ватт</translation>
    </message>
    <message>
        <source>PSU channel voltage is </source>
        <translation>Напряжение канала ИП равно </translation>
    </message>
    <message>
        <source>PSU channel current limit is </source>
        <translation>Токоограничение канала ИП равно </translation>
    </message>
    <message>
        <source>PSU channel power is </source>
        <translation>Ограничение мощности канала ИП равно </translation>
    </message>
    <message>
        <source>Requested PSU channels voltages are: </source>
        <translation>Напряжения запрошеных каналов ИП равны: </translation>
    </message>
    <message>
        <source>Requested PSU channels current are: </source>
        <translation>Токи запрошеных каналов ИП равны: </translation>
    </message>
    <message>
        <source>Requested PSU channels power are: </source>
        <translation>Мощности запрошеных каналов ИП равны: </translation>
    </message>
    <message>
        <source>no response from the PSU</source>
        <translation>нет ответа от ИП</translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
</context>
<context>
    <name>ORV_ARMSupply_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Power connection setup</source>
        <translation>Установка соединения цепей питания</translation>
    </message>
    <message>
        <source>Data transmittion through SPI with SYNC</source>
        <translation>Передача данных через SPI с установкой SYNC</translation>
    </message>
    <message>
        <source>DPS setup</source>
        <translation>Установка ДПС</translation>
    </message>
    <message>
        <source>UART4 rate setup and statistics reset</source>
        <translation>Настройка и сброс статистики USART4</translation>
    </message>
    <message>
        <source>UART4 data reception/transmittion</source>
        <translation>Приём/передача данных через USART4</translation>
    </message>
    <message>
        <source>ADC channel value request</source>
        <translation>Запрос значения канала АЦП</translation>
    </message>
    <message>
        <source>DAC setup</source>
        <translation>Настройка ЦАП</translation>
    </message>
    <message>
        <source>CAN MailBox setup</source>
        <translation>Настройка CAN MailBox-а</translation>
    </message>
    <message>
        <source>CAN controller enable/disable</source>
        <translation>Включение/выключение CAN-контроллера</translation>
    </message>
    <message>
        <source>CAN message transmittion</source>
        <translation>Посылка сообщения в CAN-сать</translation>
    </message>
    <message>
        <source>CAN messages request</source>
        <translation>Запрос сообщений CAN из очереди</translation>
    </message>
    <message>
        <source>Output port setup</source>
        <translation>Установка порта вывода</translation>
    </message>
    <message>
        <source>Channel cal values setup</source>
        <translation>Установка калибровочных значений канала</translation>
    </message>
    <message>
        <source>CAN controller rate setup and enable</source>
        <translation>Настройка и включение CAN-контроллера</translation>
    </message>
    <message>
        <source>Internal DAC sinewave mode setup</source>
        <translation>Установка внутреннего ЦАП в режим синуса</translation>
    </message>
    <message>
        <source>RS-485 slave mode setup</source>
        <translation>Настройка Slave-режима RS-485</translation>
    </message>
    <message>
        <source>BGARN data reception</source>
        <translation>Приём данных BGARN</translation>
    </message>
    <message>
        <source>Resistance setup</source>
        <translation>Насторйка сопротивления</translation>
    </message>
    <message>
        <source>External DAC setup</source>
        <translation>Настройка внешнего ЦАП</translation>
    </message>
    <message>
        <source>48RC short setup</source>
        <translation>Установка к.з. 48В</translation>
    </message>
    <message>
        <source>Internal DAC 5V sinewave mode setup</source>
        <translation>Установка внутреннего ЦАП в режим 5В синуса</translation>
    </message>
    <message>
        <source>LCD cal reset</source>
        <translation>Сброс калибровки ЖКИ</translation>
    </message>
    <message>
        <source>LCD show message</source>
        <translation>Вывод сообщения на ЖКИ</translation>
    </message>
    <message>
        <source>Show output system config to LCD</source>
        <translation>Сообщение о конфигурации системы для вывода на ЖКИ</translation>
    </message>
    <message>
        <source>Date/time setup</source>
        <translation>Настройка даты/времени</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
    <message>
        <source>Disconnect lines</source>
        <translation>Отключить линии</translation>
    </message>
    <message>
        <source>unknown connecion: </source>
        <translation>неизвестное подключение: </translation>
    </message>
    <message>
        <source>unknown port number</source>
        <translation>неизвестный номер порта</translation>
    </message>
    <message>
        <source>unknown state: </source>
        <translation>неизвестное состояние: </translation>
    </message>
    <message>
        <source>active</source>
        <translation>активный</translation>
    </message>
    <message>
        <source>passive</source>
        <translation>пассивный</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
</context>
<context>
    <name>ORV_ARMSupply_response_parser</name>
    <message>
        <source>Power connection is set</source>
        <translation>Соединения цепей питания установлены</translation>
    </message>
    <message>
        <source>SPI data packets are sent with SYNC set</source>
        <translation>Пакеты SPI-данных отправлены с установкой SYNC</translation>
    </message>
    <message>
        <source>DPS setup accepted</source>
        <translation>Настройка ДПС произведена</translation>
    </message>
    <message>
        <source>UART4 rate is set and statistics is reset</source>
        <translation>Скорость UART4 утановлена, статистика сброшена</translation>
    </message>
    <message>
        <source>DAC code is set</source>
        <translation>Код ЦАП установлен</translation>
    </message>
    <message>
        <source>CAN MailBox is set</source>
        <translation>CAN MailBox настроен</translation>
    </message>
    <message>
        <source>CAN controller status is set</source>
        <translation>Состояние CAN-контроллера установлено</translation>
    </message>
    <message>
        <source>CAN messages are sent</source>
        <translation>Сообщения CAN отправлены</translation>
    </message>
    <message>
        <source>Output port is set</source>
        <translation>Выходной порт установлен</translation>
    </message>
    <message>
        <source>Channel cal values are set</source>
        <translation>Калибровочные значения для канала установлены</translation>
    </message>
    <message>
        <source>CAN controller is enabled and it rate is set</source>
        <translation>UART4 настроен и включен</translation>
    </message>
    <message>
        <source>Internal DAC sinewave mode is set</source>
        <translation>Внутренний ЦАП установлен в режим синуса</translation>
    </message>
    <message>
        <source>RS-485 slave mode is set</source>
        <translation>Slave-режим RS-485 установлен</translation>
    </message>
    <message>
        <source>Resistance is set</source>
        <translation>Сопротивление установлено</translation>
    </message>
    <message>
        <source>External DAC is set</source>
        <translation>Внешний ЦАП установлен</translation>
    </message>
    <message>
        <source>48RC short is set</source>
        <translation>Режим к.з. питания 48В установлено</translation>
    </message>
    <message>
        <source>Internal DAC 5V sinewave mode is set</source>
        <translation>Внутренний ЦАП установлен в режим 5В синуса</translation>
    </message>
    <message>
        <source>LCD cal is reset</source>
        <translation>Калибровка ЖКИ сброшена</translation>
    </message>
    <message>
        <source>LCD message is added</source>
        <translation>Сообщение добавлено на ЖКИ</translation>
    </message>
    <message>
        <source>The config received is sent to LCD</source>
        <translation>Полученная конфигурация выведена на ЖКИ</translation>
    </message>
    <message>
        <source>Date and time are set</source>
        <translation>Дата и время установлены</translation>
    </message>
    <message>
        <source>ADC channel voltage is </source>
        <translation>Напряжение выбранного канала АЦП равно </translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
</context>
<context>
    <name>ORV_ReleSupply_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Channel 0 voltage request</source>
        <translation>Запрос напряжения канала 0</translation>
    </message>
    <message>
        <source>Channel 1 voltage request</source>
        <translation>Запрос напряжения канала 1</translation>
    </message>
    <message>
        <source>Fan enable</source>
        <translation>Включение вентилятора</translation>
    </message>
    <message>
        <source>Fan disable</source>
        <translation>Отключение вентилятора</translation>
    </message>
    <message>
        <source>SYNC_LOAD setup</source>
        <translation>Установка SYNC_LOAD</translation>
    </message>
    <message>
        <source>SYNC_PS setup</source>
        <translation>Установка SYNC_PS</translation>
    </message>
    <message>
        <source>Data transmittion through SPI</source>
        <translation>Передача данных через SPI</translation>
    </message>
    <message>
        <source>Data transmittion through SPI with SYNC_LOAD</source>
        <translation>Передача данных через SPI c установкой SYNC_LOAD</translation>
    </message>
    <message>
        <source>Data transmittion through SPI with SYNC_PS</source>
        <translation>Передача данных через SPI c установкой SYNC_PS</translation>
    </message>
    <message>
        <source>ADC channel value request</source>
        <translation>Запрос значения канала АЦП</translation>
    </message>
    <message>
        <source>Fan enable/disable</source>
        <translation>Включение/выключение вентилятора</translation>
    </message>
    <message>
        <source>SYNC_LOAD or SYNC_PS setup</source>
        <translation>Установка SYNC_LOAD или SYNC_PS</translation>
    </message>
    <message>
        <source>Data transmittion through SPI with SYNC_LOAD or SYNC_PS</source>
        <translation>Передача данных через SPI c установкой SYNC_LOAD или SYNC_PS</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
</context>
<context>
    <name>ORV_ReleSupply_response_parser</name>
    <message>
        <source>Fan enabled</source>
        <translation>Вентилятор включен</translation>
    </message>
    <message>
        <source>Fan disabled</source>
        <translation>Вентилятор отключен</translation>
    </message>
    <message>
        <source>SYNC_LOAD is set</source>
        <translation>SYNC_LOAD установлен</translation>
    </message>
    <message>
        <source>SYNC_PS is set</source>
        <translation>SYNC_PS установлен</translation>
    </message>
    <message>
        <source>SPI data are sent</source>
        <translation>SPI-данные отправлены</translation>
    </message>
    <message>
        <source>SPI data are sent with SYNC_LOAD set</source>
        <translation>SPI-данные отправлены с установкой SYNC_LOAD</translation>
    </message>
    <message>
        <source>SPI data are sent with SYNC_PS set</source>
        <translation>SPI-данные отправлены с установкой SYNC_PS</translation>
    </message>
    <message>
        <source>Fan status is set</source>
        <translation>Состояние вентилятора установлено</translation>
    </message>
    <message>
        <source>SYNC_LOAD or SYNC_PS is set</source>
        <translation>Установка SYNC_LOAD или SYNC_PS произведена</translation>
    </message>
    <message>
        <source>SPI data are sent with SYNC_PS or SYNC_LOAD set</source>
        <translation>SPI-данные отправлены с установкой SYNC_LOAD или SYNC_PS</translation>
    </message>
    <message>
        <source>channel 0 voltage is </source>
        <translation>напряжение 0 канала равно</translation>
    </message>
    <message>
        <source>channel 1 voltage is </source>
        <translation>напряжение 1 канала равно </translation>
    </message>
    <message>
        <source>ADC channel value is </source>
        <translation>Значение канала АЦП равно </translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
    <message>
        <source> volt</source>
        <translation> вольт</translation>
    </message>
</context>
<context>
    <name>ORV_BHUMRASupply_request_parser</name>
    <message>
        <source>Device reset</source>
        <translation>Перезапуск устройства</translation>
    </message>
    <message>
        <source>Channel voltage request with an optional load disconnection</source>
        <translation>Запрос напряжения канала с возможностью отключения нагрузки</translation>
    </message>
    <message>
        <source>Fan enable/disable</source>
        <translation>Включение/выключение вентилятора</translation>
    </message>
    <message>
        <source>GNDA/GND_BGLIM grounding through a 1.5kOhm resistor</source>
        <translation>Заземление GNDA/GND_BGLIM через резистор 1.5кОм</translation>
    </message>
    <message>
        <source>Reset devices under control</source>
        <translation>Перезапуск устройств с контролем</translation>
    </message>
    <message>
        <source>Data transmittion through SPI with CS provided</source>
        <translation>Передача данных через SPI с указанным CS</translation>
    </message>
    <message>
        <source>PWM parameters request</source>
        <translation>Запрос параметров ШИМ</translation>
    </message>
    <message>
        <source>Average channel voltage request with an optional load disconnection</source>
        <translation>Запрос усреднённого напряжения канала с возможностью отключения нагрузки</translation>
    </message>
    <message>
        <source>Program name request</source>
        <translation>Запрос имени программы</translation>
    </message>
    <message>
        <source>Firmware version request</source>
        <translation>Запрос версии ПО</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Запрос сигнатуры</translation>
    </message>
    <message>
        <source>skipped operand</source>
        <translation>операнд пропущен</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключен</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включен</translation>
    </message>
    <message>
        <source>unknown state: </source>
        <translation>неизвестное состояние: </translation>
    </message>
    <message>
        <source>unknown connecion: </source>
        <translation>неизвестное подключение: </translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Неизвестная комманда</translation>
    </message>
    <message>
        <source>no operand</source>
        <translation>без операнда</translation>
    </message>
</context>
<context>
    <name>ORV_BHUMRASupply_response_parser</name>
    <message>
        <source>Fan status is set</source>
        <translation>Состояние вентилятора установлено</translation>
    </message>
    <message>
        <source>Devices under control are reset</source>
        <translation>Устройства с контролем перезапущены</translation>
    </message>
    <message>
        <source>SPI data are sent</source>
        <translation>SPI-данные отправлены</translation>
    </message>
    <message>
        <source>Supply voltage ADC value is </source>
        <translation>Значение АЦП напряжения питания равно </translation>
    </message>
    <message>
        <source>Supply voltage ADC average value is </source>
        <translation>Усреднённое значение АЦП напряжения питания равно </translation>
    </message>
    <message>
        <source>PWM frequency: </source>
        <translation>Частота ШИМ: </translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Гц</translation>
    </message>
    <message>
        <source>duty cycle: </source>
        <translation>скважность: </translation>
    </message>
    <message>
        <source>unknown response: </source>
        <translation>неизвестный ответ: </translation>
    </message>
    <message>
        <source>unknown error: </source>
        <translation>неизвестная ошибка: </translation>
    </message>
</context>
<context>
    <name>LiveRecord</name>
    <message>
        <source>another program writes the log</source>
        <translation>лог-файл пишет другая программа</translation>
    </message>
</context>
</TS>

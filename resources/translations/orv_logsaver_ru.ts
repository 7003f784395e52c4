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
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DataGrid</name>
    <message>
        <source>Data grid</source>
        <translation>Datentabelle</translation>
    </message>
</context>
</TS>

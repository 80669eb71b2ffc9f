<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AgentCharacter</name>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataGrid</name>
    <message>
        <source>Data grid</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

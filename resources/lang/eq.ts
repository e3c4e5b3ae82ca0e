<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>EQFilter</name>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>EqEditor</name>
    <message>
        <source>恢复均衡</source>
        <translation>Enable EQ</translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation>Disable EQ</translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation>P.EQ Mode</translation>
    </message>
    <message>
        <source>图示均衡</source>
        <translation>G.EQ Mode</translation>
    </message>
    <message>
        <source>是否直通所有均衡?</source>
        <translation>Disable EQ?</translation>
    </message>
    <message>
        <source>是否恢复所有均衡?</source>
        <translation>Enable EQ?</translation>
    </message>
    <message>
        <source>确认重置所有均衡？</source>
        <translation>Reset all EQ bands?</translation>
    </message>
    <message>
        <source>确认PEQ转GEQ模式？</source>
        <translation>Switch from P.EQ to G.EQ mode? All EQ settings will be lost.</translation>
    </message>
    <message>
        <source>确认GEQ转PEQ模式？</source>
        <translation>Switch from G.EQ to P.EQ mode? All EQ settings will be lost.</translation>
    </message>
</context>
<context>
    <name>CrossoverGroup</name>
    <message>
        <source>空</source>
        <translation>NULL</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>RTADlg</name>
    <message>
        <source>RTA</source>
        <translation>RTA</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>信号增益</source>
        <translation>Signal gain</translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>高</source>
        <translation>high</translation>
    </message>
    <message>
        <source>中</source>
        <translation>mid</translation>
    </message>
    <message>
        <source>低</source>
        <translation>low</translation>
    </message>
    <message>
        <source> RTA</source>
        <translation> RTA</translation>
    </message>
    <message>
        <source>跟随</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Fixed</translation>
    </message>
</context>
<context>
    <name>SignalGenDlg</name>
    <message>
        <source>信号发生器</source>
        <translation>Signal generator</translation>
    </message>
    <message>
        <source>注：设备重启后，信号发生器恢复音乐信号输出。</source>
        <translation>Note: after a restart the device returns to music output.</translation>
    </message>
    <message>
        <source>信号发生器选择</source>
        <translation>Signal selection</translation>
    </message>
    <message>
        <source>关</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>粉红噪音</source>
        <translation>Pink noise</translation>
    </message>
    <message>
        <source>白噪音</source>
        <translation>White noise</translation>
    </message>
    <message>
        <source>正弦波</source>
        <translation>Sinusoid</translation>
    </message>
    <message>
        <source>正弦波(正半周)</source>
        <translation>Sinusoid
(positive half-wave)</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>正弦波频率</source>
        <translation>Sine wave Freq.</translation>
    </message>
    <message>
        <source>输出信号选择</source>
        <translation>Output signal selection</translation>
    </message>
</context>
</TS>

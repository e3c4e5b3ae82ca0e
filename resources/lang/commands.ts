<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Marlune</name>
    <message>
        <source>复制(Ctrl+C)</source>
        <translation>Copy (Ctrl+C)</translation>
    </message>
    <message>
        <source>粘贴(Ctrl+V)</source>
        <translation>Paste (Ctrl+V)</translation>
    </message>
    <message>
        <source>输入配置清空或恢复默认</source>
        <translation>Input configuration to clear or restore defaults</translation>
    </message>
    <message>
        <source>恢复出厂设置失败：无法写入出厂设置文件</source>
        <translation>Factory reset failed: the factory settings file cannot be written</translation>
    </message>
    <message>
        <source>恢复出厂设置失败：出厂设置文件无法加载</source>
        <translation>Factory reset failed: the factory settings file cannot be loaded</translation>
    </message>
</context>
<context>
    <name>OptionsMenuBtn</name>
    <message>
        <source>English</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>输入联调设置</source>
        <translation>Input link settings</translation>
    </message>
    <message>
        <source>输出联调设置</source>
        <translation>Output link settings</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>是否恢复出厂设置？</source>
        <translation>Are factory settings restored?</translation>
    </message>
    <message>
        <source>未找到设备！</source>
        <translation>No devices found!</translation>
    </message>
</context>
<context>
    <name>AboutDlg</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation>SoftWare Version:</translation>
    </message>
    <message>
        <source>设备版本：</source>
        <translation>Device Version:</translation>
    </message>
    <message>
        <source>Copyright © Calvorn. 保留所有权利。</source>
        <translation>Copyright © Calvorn. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>Advanced_Dlg</name>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>流水灯开关</source>
        <translation>Water light switch</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Shutdown delay</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
</context>
</TS>

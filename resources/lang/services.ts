<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>QMsgBox</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>固件更新失败</source>
        <translation>Firmware update failed</translation>
    </message>
    <message>
        <source>固件更新成功</source>
        <translation>Firmware update completed</translation>
    </message>
    <message>
        <source>USB连接已断开</source>
        <translation>USB disconnected! </translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>Connection failure</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>LoadDisplayDlg</name>
    <message>
        <source>数据加载中</source>
        <translation>Data processing</translation>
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
    <name>DeviceReadGuard</name>
    <message>
        <source>正在读取设备数据，请稍后再试！</source>
        <translation>Reading the device's settings, please try again in a moment!</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>OutputDlg</name>
    <message>
        <source>正+</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反-</source>
        <translation>180°</translation>
    </message>
</context>
<context>
    <name>OutputTitleDlg</name>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>TCR</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>音量(dB)</source>
        <translation>Vol(dB)</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>SetLinkDlg</name>
    <message>
        <source>联调设置</source>
        <translation>Link settings</translation>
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
        <source>请设置需要联调的功能</source>
        <translation>Choose what linked channels share</translation>
    </message>
    <message>
        <source>通道EQ</source>
        <translation>Channel EQ</translation>
    </message>
    <message>
        <source>分频器</source>
        <translation>X-Over</translation>
    </message>
    <message>
        <source>通道静音</source>
        <translation>Channel mute</translation>
    </message>
    <message>
        <source>通道相位</source>
        <translation>Channel phase</translation>
    </message>
    <message>
        <source>通道音量</source>
        <translation>Channel volume</translation>
    </message>
    <message>
        <source>通道延时</source>
        <translation>Channel delay</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SetPhaseDlg</name>
    <message>
        <source>相位设置</source>
        <translation>Set phase</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>低音相位</source>
        <translation>Bass phase</translation>
    </message>
    <message>
        <source>正+</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反-</source>
        <translation>180°</translation>
    </message>
</context>
<context>
    <name>CH_OutRoute</name>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
</context>
<context>
    <name>Msg_LinkCH_Dlg</name>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>联调前需要同步左右通道的数据，
前选择同步方式：</source>
        <translation>Before linking, the data of the left and right channels must be synchronised.
Choose how:</translation>
    </message>
    <message>
        <source>从左复制到右</source>
        <translation>Copy left to right</translation>
    </message>
    <message>
        <source>从右复制到左</source>
        <translation>Copy right to left</translation>
    </message>
    <message>
        <source>不复制</source>
        <translation>Do not copy</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Marlune</name>
    <message>
        <source>桥接</source>
        <translation>Bridging</translation>
    </message>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>通道类型不能为空</source>
        <translation>The channel type cannot be empty</translation>
    </message>
    <message>
        <source>输出配置清空或恢复默认</source>
        <translation>Output configuration to clear or restore defaults</translation>
    </message>
</context>
</TS>

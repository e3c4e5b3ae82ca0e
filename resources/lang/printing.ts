<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ConfigPrint_Dlg</name>
    <message>
        <source>输出配置拓扑图</source>
        <translation>Output configuration topology</translation>
    </message>
    <message>
        <source>打印配置单</source>
        <translation>Print configuration sheet</translation>
    </message>
    <message>
        <source>清空存储</source>
        <translation>Clear store</translation>
    </message>
    <message>
        <source>存储配置表</source>
        <translation>Save config</translation>
    </message>
    <message>
        <source>保存(Ctrl+S)</source>
        <translation>Save(Ctrl+S)</translation>
    </message>
    <message>
        <source>已保存！</source>
        <translation>Saved!</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>PrintForm</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>配置表</source>
        <translation>Configuration table</translation>
    </message>
    <message>
        <source>总价：</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>汽车音响配置报价单</source>
        <translation>Car audio configuration quotation</translation>
    </message>
    <message>
        <source>系统连接图</source>
        <translation>System connection diagram</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>品牌/型号</source>
        <translation>Brand/Model</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>小计</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>Head unit</translation>
    </message>
    <message>
        <source>功放</source>
        <translation>Amplifier</translation>
    </message>
    <message>
        <source>喇叭</source>
        <translation>Speakers</translation>
    </message>
    <message>
        <source>线材</source>
        <translation>Cables</translation>
    </message>
    <message>
        <source>分频器</source>
        <translation>Crossover</translation>
    </message>
    <message>
        <source>隔音</source>
        <translation>Sound deadening</translation>
    </message>
    <message>
        <source>模具</source>
        <translation>Mounting parts</translation>
    </message>
    <message>
        <source>电瓶</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>中间继电器</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>低音箱体</source>
        <translation>Subwoofer box</translation>
    </message>
    <message>
        <source>有源低音</source>
        <translation>Active subwoofer</translation>
    </message>
    <message>
        <source>超低音</source>
        <translation>Subwoofer</translation>
    </message>
    <message>
        <source>人工费</source>
        <translation>Labour</translation>
    </message>
    <message>
        <source>(元)</source>
        <translation>(CNY)</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>业务员</source>
        <translation>Salesman</translation>
    </message>
    <message>
        <source>车型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>改装意向</source>
        <translation>Refit intention</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>图示</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>汉兰达</source>
        <translation>Highlander</translation>
    </message>
    <message>
        <source>汉兰达三分频改装····</source>
        <translation>Highlander three-way front stage upgrade····</translation>
    </message>
    <message>
        <source>李工</source>
        <translation>Mr. Li</translation>
    </message>
    <message>
        <source>王先生</source>
        <translation>Mr. Wang</translation>
    </message>
    <message>
        <source>最多不可超过20行！</source>
        <translation>No more than 20 rows!</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Failed to delete</translation>
    </message>
    <message>
        <source>配置信息已保存！</source>
        <translation>The configuration information has been saved!</translation>
    </message>
    <message>
        <source>存储数据已清空!</source>
        <translation>The stored data has been emptied!</translation>
    </message>
    <message>
        <source>导出PDF文件</source>
        <translation>Export PDF file</translation>
    </message>
    <message>
        <source>Text Files (*.pdf)</source>
        <translation>PDF Files (*.pdf)</translation>
    </message>
    <message>
        <source>成功导出PDF文件！</source>
        <translation>Successfully export PDF files!</translation>
    </message>
</context>
<context>
    <name>CarForm</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>喇叭分布图</source>
        <translation>Speaker map</translation>
    </message>
</context>
<context>
    <name>AMP_Button</name>
    <message>
        <source>功放</source>
        <translation>Amplifier</translation>
    </message>
</context>
<context>
    <name>SPK_Button</name>
    <message>
        <source>喇叭</source>
        <translation>Horn</translation>
    </message>
</context>
</TS>

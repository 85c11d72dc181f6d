#include "app/HelpWindow.h"

#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <iterator>

#include "res/CheckKinds.h"

namespace {

constexpr const char* kTitle = "Parvolin 帮助";

// Ends inside an open table, just after its header row; CheckKindRows() has to follow directly. As
// a raw literal it keeps the backslashes of the send-text examples single, so \41 here is what the
// reader sees.
constexpr const char* kIntroAndSendText = R"html(
<h2>Parvolin 帮助</h2>
<p>Parvolin 用于在串口 (serial line)
上测试设备：选择串口和线路参数，输入报文，单次或按间隔发送，回复以十六进制 (hex dump)
显示。</p>

<h3>发送文本的写法 (send-text syntax)</h3>
<p>发送框中的文字按其 GBK 字节原样发送，另有两种转义 (escape)：</p>
<ul>
<li><code>\</code> 加两个十六进制数字 (hex digits) 表示任意一个字节，大小写均可；</li>
<li><code>\\</code> 表示一个反斜杠 (backslash)。</li>
</ul>
<table border="1" cellpadding="4" cellspacing="0">
<tr><th>发送文本</th><th>发送的字节 (hex)</th></tr>
<tr><td><code>\41\42</code></td><td>41 42</td></tr>
<tr><td><code>AB</code></td><td>41 42</td></tr>
<tr><td><code>\0d\0A</code></td><td>0D 0A</td></tr>
<tr><td><code>\\</code></td><td>5C</td></tr>
<tr><td><code>中</code>（一个汉字）</td><td>D6 D0，即它的两个 GBK 字节</td></tr>
<tr><td>文本中的换行 (Ctrl+Enter)</td><td>0D 0A</td></tr>
<tr><td><code>\G1</code></td><td>01：不是十六进制数字的字符按 0 计</td></tr>
</table>
<p>反斜杠在文本末尾，或其后只剩一个字符（且不是反斜杠），是被截断的转义 (cut-off escape)，例如
<code>\4</code>、<code>abc\</code>、<code>\41\</code>：此时<b>什么也不发送</b>，也不提示，发送计数不变。</p>
<p>Enter 或 “发送” 按钮发送一次；“连续发送” 按输入的间隔 (ms)
反复发送，编辑发送文本即停止。</p>

<h3>校验值与数值编码 (check values)</h3>
<p>在列表中选择一种，需要时在旁边的数值框中输入数值，按 “添加”
(Alt+A)：结果按上面的写法插入发送文本的光标处（光标在开头时追加到末尾），发送时才变成字节。校验值 (check value)
按整个发送文本转换后的字节计算。</p>
<table border="1" cellpadding="4" cellspacing="0">
<tr><th>#</th><th>种类</th><th>计算对象</th><th>例子</th><th>插入的文本</th></tr>
)html";

// Begins by closing the check-kind table, so it can only stand directly after the generated rows.
constexpr const char* kProfileAndPorts = R"html(
</table>

<h3>配置文件 (profile)</h3>
<p>配置文件是 <code>$XDG_CONFIG_HOME/parvolin.INI</code>；没有设置 <code>XDG_CONFIG_HOME</code>
时是 <code>~/.config/parvolin.INI</code>。节 <code>[COMMUNICATION]</code> 保存八个端口参数
(<code>PORT</code>, <code>BAUDRATE</code>, <code>BYTESIZE</code>, <code>PARITY</code>,
<code>STOPBITS</code>, <code>DTRDSR</code>, <code>RTSCTS</code>,
<code>XONXOFF</code>)；每次启动时的端口设置窗口从 COM1、1200
波特、8 数据位、无校验、1 停止位开始。</p>

<h3>串口映射 [PORTS]</h3>
<p>COM1 到 COM16 在同一文件的节 <code>[PORTS]</code> 中对应到设备文件 (device path)，例如：</p>
<pre>[PORTS]
COM1=/dev/ttyUSB0
COM2=/dev/ttyACM0</pre>
<p>没有写出的端口使用默认值：COM1 =
<code>/dev/ttyS0</code>，COM2 = <code>/dev/ttyS1</code>，…，COM16 = <code>/dev/ttyS15</code>，
但只在该节点后面真有串口硬件 (a real UART) 时才算有设备；没有硬件的节点不会被打开，原因中会写明。</p>

<h3>设备与固定的 COM 号 (devices and lasting COM numbers)</h3>
<p>打开端口设置窗口时，Parvolin 查找已连接的串口设备 (serial devices)。第一次见到、还没有 COM 号的设备
（USB 转串口适配器等）得到最小的空闲 COM 号，写入 <code>[PORTS]</code>，之后一直保留：
有序列号 (serial number) 的适配器按 <code>/dev/serial/by-id/…</code> 记住，换一个 USB 口仍是同一个 COM 号；
没有序列号的按所插的 USB 口 (<code>/dev/serial/by-path/…</code>) 记住。自己写的映射从不被改动。</p>
<p>“通讯口设置”页的 COM 列表中，有设备的项目以<b>粗体</b>显示；鼠标停在项目上可看到设备的名称、说明和序列号，
或“没有设备”。第三页“设备”列出已连接的设备和十六个 COM 号：可以把设备换到另一个 COM 号，
或释放一个号（未映射），按 OK 后写入 <code>[PORTS]</code>。</p>
<p>找适配器：插上后看 <code>/dev/serial/by-id/</code> 中新出现的名称 (ls -l /dev/serial/by-id)，
或在“设备”页查看。</p>

<h3>串口权限 (permission)</h3>
<p>串口设备属于 <code>dialout</code> 组 (group)：只有该组的成员可以读写串口。执行</p>
<pre>sudo usermod -aG dialout $USER</pre>
<p>然后注销并重新登录 (log out and in)：组成员身份在登录时才生效。</p>

<h3>打开失败的原因 (why it failed)</h3>
<p>端口无法打开时，标题栏显示 “COM口初始化失败”。原因写在 “COM” 按钮的提示 (tooltip) 中，
也写在端口设置窗口里该 COM 项目的提示和“设备”页上：</p>
<ul>
<li>没有设备：该路径不存在（适配器未插上，或映射指向别处）；</li>
<li>没有权限：写出设备所属的组和加入该组的命令，之后需重新登录；</li>
<li>被其他程序占用：写出该程序的名称和进程号 (pid)；</li>
<li>设备不接受某项线路参数：写出是哪一项（波特率、数据位、校验位或停止位）。</li>
</ul>

<h3>拔出与插回 (unplug and replug)</h3>
<p>拔出正在使用的适配器后，标题栏在一秒内显示 “COM口初始化失败”，发送照常计数但不发出任何字节，
接收区保留已显示的内容。同一路径再次出现时（插回），端口在两秒内以最后确认的设置自动重新打开，
标题栏恢复，接收和连续发送继续。</p>

<h3>监听 (tap)</h3>
<p>主窗口右侧 “查找…” 下面的 “监听…” 按钮打开监听窗口：Parvolin 接在另外两台设备 (主站和从站) 之间。
选择 A 口和 B 口 (COM 号或输入设备路径)、两边共用的波特率 (8N1，无流控) 和主站一侧 (默认 A)，按 “开始”：
从 A 口读到的每个字节立即原样写到 B 口，从 B 口读到的写到 A 口；两个方向都记入监听窗口自己的帧表 (方向 A→B 或 B→A)，
像主窗口的串口一样配对、解码和统计。主窗口占用的串口在这里被拒绝并说明原因，反之亦然。
一侧丢失时两个方向都停止转发，窗口说明是哪一侧，恢复后自动继续；未能转发的字节计数并显示。
不带窗口的用法见 <code>parvolin --tap</code>。</p>

<h3>设备窗口 (device window)</h3>
<p>主窗口右侧 “帧(F)” 下面的 “设备…” 按钮，或端口设置窗口 “设备” 页上的 “设备…” 按钮，打开设备窗口。
上方列出每个串口设备：COM 号、稳定名称 (<code>/dev/serial/by-id/…</code>)、节点、描述、序列号、驱动和是否在位。
内核的控制台 (console) 灰色显示为 “系统控制台”，规则不给它 COM 号；它仍可以映射和打开。
右下方是 COM1 到 COM16：选一个设备、输入路径或用 “…” 选择文件，清空则为默认的 <code>/dev/ttyS0</code> 起；
改动立即写入配置文件的 [PORTS] 节。</p>
<p>左下方是所选设备的设置：延迟定时器和它造成的最小帧间隔；“低延迟” 设置内核的 ASYNC_LOW_LATENCY 标志，
延迟定时器文件可写时还把它设为 1 ms；RS-485 的启用、发送时和发送后 RTS 电平、发送前后的延迟和发送时接收。
这些设置按设备的稳定名称保存在配置文件的 [DEVICE 名称] 节，每次打开该设备时应用，关闭时恢复驱动原来的值。
对端口正打开的设备立即生效，并显示驱动读回的值；驱动不支持时写明，例如 “此驱动不支持 RS-485 设置 (ENOTTY)”。
未打开的设备不会为了读取而被打开（打开会拉高 DTR）。</p>
)html";

constexpr const char* kFrameWindow = R"html(
<h3>帧窗口 (frame window)</h3>
<p>主窗口右侧按钮列最下面的“帧(F)” (Alt+F) 打开帧窗口。从串口打开起，无论帧窗口是否打开过，程序都记录线路上的每个字节和它的时间，
所以窗口打开时也显示打开之前的帧：每次发送的报文是一帧；接收的字节在线路静默超过帧间隔 (frame gap) 时成为一帧，
达到 4096 字节时截断，选择结束符 CR 时到 CR 为止。</p>
<p>每行一帧：序号、时间（到毫秒）、与上一帧的间隔（ms，到 0.01 ms）、方向（“发”或“收”）、长度、数据和校验。
校验错误的帧整行标红，并给出应有的校验值。窗口保留最近 100,000 帧，更早的帧被丢弃，状态行显示丢弃的数目。
“暂停”只停止窗口的刷新，记录照常进行；“清除”只清空帧记录，不影响接收区。</p>
<p>帧间隔默认是 3.5 个字符时间（起始位、数据位、校验位和停止位），19200 波特以上至少 1.75 ms；
USB 串口适配器至少是它的延迟 (latency_timer) 加 2 ms。状态行显示所用的帧间隔和它的来源；在“帧间隔”中可自行设定，
设为 0 恢复自动。协议可选 自动、MODBUS RTU、Host Link 或 无；自动时两种都试，符合哪种就按哪种检查。</p>
<p>配对：每个收到的帧若跟在一个发送帧之后，就是那个请求的应答（“应答 #n”，请求标“已应答”）；
响应时间从请求最后一个字节离开串口算到应答的第一个字节。超过“应答超时”（默认 1000 ms）没有应答、
或在应答之前又发出下一个请求的，标“超时”；没有请求在等的收到帧标“意外”。与刚发出的请求完全相同的收到帧
是两线 RS-485 的回显，标“回显”，不算应答；只有 MODBUS 05、06、08 的正常应答与请求相同，这时要等下一帧
才能分辨。用 USB 适配器时，响应时间只精确到它的延迟定时器，表头的提示会说明。</p>
<p>解码列写出 MODBUS RTU 的从站、功能（01–06、15、16、23 带名称）、请求的起始地址和数量、应答的字节数和
寄存器值（[地址] 十六进制 无符号 有符号；线圈为 0/1）、异常码及其名称，从站或功能与请求不符时注明；
其他功能写“未解码”和它的数据字节；字节数为奇数、数量与请求不符、地址超过 65535 时在后面注明。
Host Link 写出单元、命令、结束码（常见的带名称）和数据字；字段不全是数字的帧注明“格式不符”，
不是文字的字节按发送文本的写法显示（<code>\FF</code>）。右侧按从站统计请求、应答、校验正确、校验错误、
超时、异常、意外、回显和响应时间（最短、中位、95%、99%、最长），随“清除”归零；下方的曲线显示所选从站
一个寄存器（03、04、23 读出的值，可选有符号）随时间的变化。</p>
<p>“导出…” (Ctrl+E) 按所选的文件类型写出 CSV 或 pcap 文件。CSV 的第一行是
<code>index,time,delta_ms,direction,length,bytes,check,verdict,pair,response_ms,decoded,line_errors</code>；
line_errors 列出帧中带线路错误或中断的字节的位置（如 <code>3:error;17:break</code>）。pcap 文件用 Wireshark 直接打开，
不必设置：时间是读到每帧时的日期和时刻（精确到纳秒），MODBUS RTU 帧按 <code>mbrtu</code> 解码，
其他帧（Host Link、无校验的）按原样显示为 Data。发出的帧和它的回显来自主站的端口 49152，收到的应答来自
从站的端口 502。读命令的请求和应答按长度即可分清；功能 05、06 的应答与请求字节相同，要分清它们，在
编辑 → 首选项 → Protocols → Modbus RTU 中把 TCP 端口设为 502，或用
<code>tshark -o mbrtu.tcp.port:502 -r 文件</code>。</p>
)html";

// The columns of a table row that the check-kind list does not supply; the number and the name
// come from the index and that list.
struct CheckKindHelp {
    const char* input;
    const char* example;
    // The text inserted for `example`, in send-text syntax. For "abc" the byte sum is 0x61 + 0x62
    // + 0x63 = 0x126, whose low byte is 26; leaving out the first byte gives 0x62 + 0x63 = 0xC5.
    // The integer 4660 is 0x1234, hence \12\34 or \34\12.
    const char* result;
};

// One row per entry of the check-kind list, in its order.
constexpr CheckKindHelp kCheckKindHelp[] = {
    {"发送文本的全部字节", R"(\01\03\00\00\00\01)", R"(\84\0A)"},
    {"数值框，整数的低 8 位", "99", R"(\63)"},
    {"数值框，整数的低 16 位，高字节在前", "4660", R"(\12\34)"},
    {"数值框，整数的低 16 位，低字节在前", "4660", R"(\34\12)"},
    {"数值框，单精度浮点数 (IEEE 754)，高字节在前", "1.5", R"(\3F\C0\00\00)"},
    {"发送文本的字节（到第一个 00 字节为止）的异或 (XOR)", "@00RD00000001", R"(57*\0D)"},
    {"发送文本全部字节之和，两个 ASCII 字符", "abc", "26"},
    {"发送文本从第二个字节起之和，两个 ASCII 字符", "abc", "C5"},
    {"发送文本全部字节之和，一个字节", "abc", R"(\26)"},
    {"发送文本从第二个字节起之和，一个字节", "abc", R"(\C5)"},
};
// CheckKindRows() reads both arrays with one index, so a kind added to only one of them stops the
// build. Only the counts are compared; a changed order has to be followed by hand.
static_assert(std::size(kCheckKindHelp) == std::size(res::kCheckKindTexts));

// Escapes the text first, so that a character such as & or < is shown as itself and cannot act as
// markup.
QString Cell(const char* utf8, bool bCode = false)
{
    const QString text = QString::fromUtf8(utf8).toHtmlEscaped();
    return bCode ? "<td><code>" + text + "</code></td>" : "<td>" + text + "</td>";
}

QString CheckKindRows()
{
    QString rows;
    for (size_t i = 0; i < std::size(kCheckKindHelp); ++i) {
        const CheckKindHelp& h = kCheckKindHelp[i];
        // The cells follow the order of the header row in kIntroAndSendText, and the number shown
        // counts from 0.
        rows += "<tr><td>" + QString::number(i) + "</td>" + Cell(res::kCheckKindTexts[i]) +
                Cell(h.input) + Cell(h.example, true) + Cell(h.result, true) + "</tr>\n";
    }
    return rows;
}

QDialog* CreateHelpWindow(QWidget* pParent)
{
    auto* pWindow = new QDialog(pParent);
    // Without this attribute, closing would only hide the dialog, and s_pHelpWindow would go on
    // pointing to it.
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowTitle(QString::fromUtf8(kTitle));
    pWindow->setSizeGripEnabled(true);
    auto* pText = new QTextBrowser(pWindow);
    pText->document()->setDocumentMargin(12);
    pText->setHtml(QString::fromUtf8(kIntroAndSendText) + CheckKindRows() +
                   QString::fromUtf8(kProfileAndPorts) + QString::fromUtf8(kFrameWindow));
    auto* pLayout = new QVBoxLayout(pWindow);
    // The space around the text comes from the document margin, so the browser itself fills the
    // window to its edges.
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pText);
    pWindow->resize(720, 640);
    return pWindow;
}

// The one help window while it is open; closing deletes it and clears this.
QPointer<QDialog> s_pHelpWindow;

}  // namespace

// A window that is open under another parent is moved, not rebuilt, so its text and place in it
// are kept. The window flags are passed along because setParent() without them would turn the
// dialog into a child widget embedded in the parent.
void ShowHelpWindow(QWidget* pParent)
{
    if (!s_pHelpWindow)
        s_pHelpWindow = CreateHelpWindow(pParent);
    else if (s_pHelpWindow->parentWidget() != pParent)
        s_pHelpWindow->setParent(pParent, s_pHelpWindow->windowFlags());
    // Needed for a moved window as well as a new one, since setParent() hides the widget. The next
    // two calls bring forward a window that was already showing.
    s_pHelpWindow->show();
    s_pHelpWindow->raise();
    s_pHelpWindow->activateWindow();
}

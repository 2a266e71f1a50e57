/*
 * Maps COM-style names to device paths and drives a QSerialPort behind TComPort. TComPort keeps
 * every line setting in its own fields. Setters store a setting and push all of them to the port
 * through Impl::Apply. Open applies the line settings before opening and the modem lines after, so
 * values set while closed take effect. Reads never block, and readyRead is forwarded to OnRxChar.
 */
#include "platform/SerialPort.h"

#include <QSerialPort>

#include <cstdlib>
#include <map>

namespace platform {

namespace {

std::map<int, std::string>& ComPortDevices()
{
    static std::map<int, std::string> devices;
    return devices;
}

TComPortLookup& ComPortLookup()
{
    static TComPortLookup lookup;
    return lookup;
}

// n of "COM" + n (either case), or 0 when the name is not of that form.
int ComNumber(const std::string& portName)
{
    // "com3" gives 3; "COM", "COM3a" and names with more than six digits give 0, so atoi stays
    // within int.
    if (portName.size() < 4 || UpperCase(portName.substr(0, 3)) != "COM") return 0;
    const std::string digits = portName.substr(3);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return 0;
    return std::atoi(digits.c_str());
}

// Each ToQt returns the Qt default after the switch for its None or One member and for any value
// outside the enum.
QSerialPort::Parity ToQt(TParity parity)
{
    switch (parity) {
    case TParity::Odd: return QSerialPort::OddParity;
    case TParity::Even: return QSerialPort::EvenParity;
    case TParity::Mark: return QSerialPort::MarkParity;
    case TParity::Space: return QSerialPort::SpaceParity;
    case TParity::None: break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(TStopBits bits)
{
    switch (bits) {
    case TStopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case TStopBits::Two: return QSerialPort::TwoStop;
    case TStopBits::One: break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl ToQt(TFlowControl flow)
{
    switch (flow) {
    case TFlowControl::Hardware: return QSerialPort::HardwareControl;
    case TFlowControl::Software: return QSerialPort::SoftwareControl;
    case TFlowControl::None: break;
    }
    return QSerialPort::NoFlowControl;
}

}  // namespace

std::string ComPortDevice(const std::string& portName)
{
    const int n = ComNumber(portName);
    // Names not of the COM form, and "COM0", are used as device paths as they stand.
    if (n <= 0) return portName;
    const auto it = ComPortDevices().find(n);
    if (it != ComPortDevices().end()) return it->second;
    if (const TComPortLookup& lookup = ComPortLookup()) {
        std::string device = lookup(n);
        // An empty answer from the lookup counts as no mapping and falls through to the built-in
        // name.
        if (!device.empty()) return device;
    }
    // COM1 becomes /dev/ttyS0, and COM2 becomes /dev/ttyS1.
    return "/dev/ttyS" + std::to_string(n - 1);
}

void SetComPortLookup(TComPortLookup lookup) { ComPortLookup() = std::move(lookup); }

void SetComPortDevice(int number, const std::string& devicePath)
{
    // Erasing the entry hands the number back to the lookup and the built-in name.
    if (devicePath.empty())
        ComPortDevices().erase(number);
    else
        ComPortDevices()[number] = devicePath;
}

struct TComPort::Impl {
    QSerialPort port;

    void ApplyLineSettings(const TComPort& s)
    {
        port.setBaudRate(s.m_baudRate);
        port.setParity(ToQt(s.m_parity));
        // QSerialPort's data-bit values equal the bit count, and SetDataBits keeps the field
        // within 5 to 8.
        port.setDataBits(static_cast<QSerialPort::DataBits>(s.m_dataBits));
        port.setStopBits(ToQt(s.m_stopBits));
        port.setFlowControl(ToQt(s.m_flowControl));
    }

    // Modem lines are a wish, not a condition: a pseudo-terminal or a USB adapter without them
    // refuses the call, and the port must work all the same.
    void ApplyModemLines(const TComPort& s)
    {
        // A closed port has no lines to set; Open calls this again once the port is open.
        if (!port.isOpen()) return;
        port.setDataTerminalReady(s.m_dtr);
        // QSerialPort refuses RTS under hardware flow control, so the field is not applied then.
        if (s.m_flowControl != TFlowControl::Hardware) port.setRequestToSend(s.m_rts);
        // Clears the error that a refused DTR or RTS call leaves, so the next check does not see
        // it.
        port.clearError();
    }

    void Apply(const TComPort& s)
    {
        ApplyLineSettings(s);
        ApplyModemLines(s);
    }
};

TComPort::TComPort() : m_impl(std::make_unique<Impl>())
{
    // The connection belongs to the port in m_impl, which this object owns, so it ends with the
    // object.
    QObject::connect(&m_impl->port, &QSerialPort::readyRead, [this] {
        if (OnRxChar) OnRxChar();
    });
}

TComPort::~TComPort() { Close(); }

void TComPort::SetPort(const std::string& name) { m_port = name; }

// Settings compare, store, then reach an open port at once.
template <class T>
void TComPort::Change(T& setting, T value)
{
    // A repeated value returns early and leaves the port untouched.
    if (setting == value) return;
    setting = value;
    // Every setting is re-sent, not only the changed one; on a closed port the modem lines are
    // skipped.
    m_impl->Apply(*this);
}

void TComPort::SetBaudRate(int baud) { Change(m_baudRate, baud); }
void TComPort::SetParity(TParity parity) { Change(m_parity, parity); }

void TComPort::SetDataBits(int bits)
{
    // Throws before storing, so the field never leaves 5 to 8.
    if (bits < 5 || bits > 8) throw EComPort("Invalid data bits: " + std::to_string(bits));
    Change(m_dataBits, bits);
}

void TComPort::SetStopBits(TStopBits bits) { Change(m_stopBits, bits); }
void TComPort::SetDTRControl(bool on) { Change(m_dtr, on); }
void TComPort::SetRTSControl(bool on) { Change(m_rts, on); }
void TComPort::SetFlowControl(TFlowControl flow) { Change(m_flowControl, flow); }

void TComPort::Open()
{
    // Each Open starts from a closed port and resolves the port name anew, so a changed
    // SetComPortDevice mapping applies.
    Close();
    QSerialPort& port = m_impl->port;
    port.setPortName(QString::fromStdString(ComPortDevice(m_port)));
    m_impl->ApplyLineSettings(*this);
    if (!port.open(QIODevice::ReadWrite)) {
        const std::string reason = port.errorString().toStdString();
        // The reason is read first, then the error is cleared so that later calls start without
        // it.
        port.clearError();
        throw EComPort("Unable to open " + m_port + ": " + reason);
    }
    // Applied only now, because ApplyModemLines does nothing on a closed port.
    m_impl->ApplyModemLines(*this);
}

void TComPort::Close()
{
    if (m_impl->port.isOpen()) m_impl->port.close();
}

bool TComPort::Connected() const { return m_impl->port.isOpen(); }

int TComPort::InputCount()
{
    QSerialPort& port = m_impl->port;
    if (!port.isOpen()) return 0;
    // A zero wait moves what the system holds into the port's buffer; its time-out is no error here.
    if (!port.waitForReadyRead(0)) port.clearError();
    return static_cast<int>(port.bytesAvailable());
}

std::string TComPort::ReadStr(int count)
{
    QSerialPort& port = m_impl->port;
    // A closed port, or a count of zero or less, gives an empty string; fewer than count bytes may
    // come back.
    if (!port.isOpen() || count <= 0) return {};
    return port.read(count).toStdString();
}

std::string TComPort::ReadAvailable()
{
    QSerialPort& port = m_impl->port;
    if (!port.isOpen()) return {};
    return port.readAll().toStdString();
}

void TComPort::WriteStr(const std::string& text)
{
    QSerialPort& port = m_impl->port;
    if (!port.isOpen()) throw EComPort("Port " + m_port + " is not open");
    // A short write fails the same way as -1.
    if (port.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        throw EComPort("Write to " + m_port + " failed: " + port.errorString().toStdString());
}

}  // namespace platform

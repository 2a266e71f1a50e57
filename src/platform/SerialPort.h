// TComPort: a serial port over QSerialPort. It offers only what the device link needs: the line
// settings, Open/Close, a notice when bytes arrive, and reading and writing texts without waiting.
#pragma once

#include "platform/SysUtils.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class EComPort : public Exception {
public:
    using Exception::Exception;
};

enum class TParity { None, Odd, Even, Mark, Space };
enum class TStopBits { One, OneAndHalf, Two };
enum class TFlowControl { None, Hardware, Software };

class TComPort {
public:
    TComPort();
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Line settings reach an open port at once; the port name, a Windows name ("COM1") or a device
    // path, takes effect at the next Open.
    const std::string& Port() const { return m_port; }
    void SetPort(const std::string& name);
    int BaudRate() const { return m_baudRate; }
    void SetBaudRate(int baud);
    TParity Parity() const { return m_parity; }
    void SetParity(TParity parity);
    int DataBits() const { return m_dataBits; }
    void SetDataBits(int bits);
    TStopBits StopBits() const { return m_stopBits; }
    void SetStopBits(TStopBits bits);
    bool DTRControl() const { return m_dtr; }
    void SetDTRControl(bool on);
    bool RTSControl() const { return m_rts; }
    void SetRTSControl(bool on);
    TFlowControl FlowControl() const { return m_flowControl; }
    void SetFlowControl(TFlowControl flow);

    // The port is open afterwards, or EComPort is raised.
    void Open();
    void Close();
    bool Connected() const;
    // Bytes received and not yet read; takes in what the system has waiting.
    int InputCount();
    // Up to `count` waiting bytes, without waiting for more.
    std::string ReadStr(int count);
    // Every byte received so far, without waiting.
    std::string ReadAvailable();
    // Hands the whole text to the port, which sends it while the event loop runs; raises EComPort
    // when the port refuses it.
    void WriteStr(const std::string& text);

    // Called from the event loop when bytes have arrived.
    std::function<void()> OnRxChar;

private:
    template <class T>
    void Change(T& setting, T value);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_port;
    int m_baudRate = 9600;
    TParity m_parity = TParity::None;
    int m_dataBits = 8;
    TStopBits m_stopBits = TStopBits::One;
    bool m_dtr = false;
    bool m_rts = false;
    TFlowControl m_flowControl = TFlowControl::None;
};

// Where a port name leads on this machine. "COM" + n (n >= 1) is, in this order: the device set
// with SetComPortDevice(n, ...); what the program's lookup answers; "/dev/ttyS" + (n - 1), the
// Linux name of the n-th built-in serial port. Any other name is used as a device path.
std::string ComPortDevice(const std::string& portName);
// Points "COM" + n at a device (a pseudo-terminal in tests); an empty path removes the setting.
void SetComPortDevice(int number, const std::string& devicePath);
// The program's own mapping of port numbers (an empty answer: none); null removes it.
using TComPortLookup = std::function<std::string(int number)>;
void SetComPortLookup(TComPortLookup lookup);

}  // namespace platform

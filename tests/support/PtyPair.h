#pragma once
// A pseudo-terminal pair as a test line: the master is the peer at the far end, the slave is
// the device a CSerialPort opens. The slave stays open here as well, so the device survives
// ports coming and going and its queues can be looked at.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class CSerialPort;

class CPtyPair {
public:
    CPtyPair();
    ~CPtyPair();
    CPtyPair(const CPtyPair&) = delete;
    CPtyPair& operator=(const CPtyPair&) = delete;

    bool IsValid() const { return m_nMaster >= 0 && m_nSlave >= 0; }
    int Master() const { return m_nMaster; }
    int Slave() const { return m_nSlave; }
    const std::string& SlaveName() const { return m_strSlaveName; }

    // Maps port index 0 to the slave and every other index to a path that does not exist.
    std::function<std::string(int)> DevicePaths() const;

    // The peer sends; returns once the bytes wait at the device end: in the driver, or where a
    // port reads the slave, where its Read takes them.
    bool PeerSend(const Bytes& bytes);
    // What the peer receives within `timeout`, stopping early at `count` bytes.
    Bytes PeerReceive(size_t count, std::chrono::milliseconds timeout);
    // The peer hangs up, as a pulled adapter would.
    void CloseMaster();

    // The bytes in the slave's input queue, in the driver.
    int QueuedAtDevice() const;
    // The bytes waiting at the device end for the port that reads the slave, by the port's own
    // count; those in the driver while no open port reads it (see CPortsFound).
    int Waiting() const;

private:
    int m_nMaster = -1;
    int m_nSlave = -1;
    std::string m_strSlaveName;
};

// A port takes the bytes from the driver as they come and holds them for its Read. While one of
// these lives, `find` gives the port on a device (null for none), so that PeerSend knows when
// that port's Read can have the bytes; the newest that finds an open port is asked first.
class CPortsFound {
public:
    explicit CPortsFound(std::function<const CSerialPort*(const std::string& device)> find);
    ~CPortsFound();
    CPortsFound(const CPortsFound&) = delete;
    CPortsFound& operator=(const CPortsFound&) = delete;

    const CSerialPort* Find(const std::string& device) const { return m_fnFind(device); }

private:
    std::function<const CSerialPort*(const std::string& device)> m_fnFind;
};

// Reads the port in requests of 255, as the receive tick does, until `count` bytes or the
// timeout.
Bytes DrainPort(CSerialPort& port, size_t count, std::chrono::milliseconds timeout);

Bytes AllByteValues();
// `count` bytes taking every value, in steps of 7 that shift by one every 256 bytes, so that
// the rows of a hex dump seldom repeat.
Bytes BytePattern(size_t count);

#pragma once
// The simulated controller as the peer of a window test: started with fault options, its line
// published at a path that the test's profile maps a port to, stopped when this goes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

class CSimPeer {
public:
    CSimPeer(const std::string& linkPath, const std::vector<std::string>& options);
    ~CSimPeer();
    CSimPeer(const CSimPeer&) = delete;
    CSimPeer& operator=(const CSimPeer&) = delete;

    // The controller runs and its line is published.
    bool IsServing() const { return m_bServing; }
    // Stops it and returns the counts line it printed on its way out.
    std::string Stop();

private:
    pid_t m_pid = -1;
    int m_nOut = -1;
    bool m_bServing = false;
};

// Points `port` (1 = COM1) of the profile in `configDir` at `device`.
void MapPort(const std::string& configDir, int port, const std::string& device);

// The controller's counts line as numbers by name:
// "requests=3 replies=2" --> {requests: 3, replies: 2}
std::map<std::string, std::uint64_t> ParseCounts(const std::string& line);

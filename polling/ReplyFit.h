#pragma once
// What a reply must carry to answer a request, as far as its protocol tells: a MODBUS reply
// names the slave and function of its request, and a read reply the byte count it asked for;
// a Host Link reply repeats its request's unit and header.
//
//   request 01 03 00 00 00 02 C4 0B   --> a reply 01 03 04 …, or the exception 01 83 …
//   request "@00RD0000000157*\r"     --> a reply "@00RD…"
//   request of no protocol            --> any frame
#include <cstdint>
#include <string>
#include <vector>

#include "linelog/Frame.h"

namespace polling {

struct CReplyKey {
    linelog::ECheck check = linelog::ECheck::kNone;  // None: the request tells nothing
    int slave = -1;
    int function = -1;
    int byteCount = -1;  // MODBUS reads: the byte count of a normal reply, -1 for others
    std::string unitAndHeader;  // Host Link: the four bytes after "@"
};

CReplyKey KeyOf(const linelog::CFrame& request);

// Whether `reply` may answer a request of `key`. A frame whose check failed may carry any
// byte wrong, so it may answer any request.
bool MayAnswer(const CReplyKey& key, const linelog::CFrame& reply);

}  // namespace polling

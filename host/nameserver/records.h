// The stand-in name server's records: read from its records file (blocks of
// key=value lines) and matched against the condition record of a query.
#pragma once

#include "basictk/baselib/srcnet/nms_client.h"

#include <string>
#include <vector>

struct NameServerRecord {
    std::vector<std::pair<std::string, std::string>> pairs;
    int32_t process_id = 0;
};

// Parses the records file text. False with a message naming the line for a
// line that is neither a comment, a blank line, "@process=N" nor key=value.
bool parse_records(const std::string& text, std::vector<NameServerRecord>* out, std::string* error);

// Every condition pair is in the record with the same value, and a non-zero
// condition process id equals the record's.
bool record_matches(const NameServerRecord& record, const btkNMSRecord& conditions);

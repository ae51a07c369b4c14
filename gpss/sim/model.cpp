#include "model.hpp"

namespace gpss {

const char *blockTypeName(BlockType type)
{
    switch (type) {
    case BlockType::Generate:
        return "GENERATE";
    case BlockType::Terminate:
        return "TERMINATE";
    case BlockType::Advance:
        return "ADVANCE";
    case BlockType::Assign:
        return "ASSIGN";
    case BlockType::Priority:
        return "PRIORITY";
    case BlockType::Seize:
        return "SEIZE";
    case BlockType::Release:
        return "RELEASE";
    case BlockType::Enter:
        return "ENTER";
    case BlockType::Leave:
        return "LEAVE";
    case BlockType::Queue:
        return "QUEUE";
    case BlockType::Depart:
        return "DEPART";
    case BlockType::Transfer:
        return "TRANSFER";
    case BlockType::Test:
        return "TEST";
    case BlockType::Gate:
        return "GATE";
    case BlockType::Mark:
        return "MARK";
    case BlockType::Tabulate:
        return "TABULATE";
    case BlockType::Savevalue:
        return "SAVEVALUE";
    case BlockType::Count:
        return "COUNT";
    case BlockType::Loop:
        return "LOOP";
    case BlockType::OffEnd:
        break;
    }
    return "";
}

} // namespace gpss

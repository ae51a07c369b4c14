#include "sna.hpp"

#include "statement_parser.hpp"

#include <array>
#include <string_view>

namespace gpss {
namespace {

struct FamilyInfo
{
    std::string_view prefix;
    Family family;
    EntityClass entity;
};

// Longer prefixes first, so "QA1" is not read as "Q" + "A1".
constexpr std::array<FamilyInfo, 49> kFamilies = {{
    {"AC1", Family::AC1, EntityClass::None},    {"XN1", Family::XN1, EntityClass::None},
    {"C1", Family::C1, EntityClass::None},      {"M1", Family::M1, EntityClass::None},
    {"PR", Family::PR, EntityClass::None},      {"MP", Family::MP, EntityClass::Parameter},
    {"RN", Family::RN, EntityClass::Stream},    {"FN", Family::FN, EntityClass::Function},
    {"QA", Family::QA, EntityClass::Queue},     {"QC", Family::QC, EntityClass::Queue},
    {"QM", Family::QM, EntityClass::Queue},     {"QT", Family::QT, EntityClass::Queue},
    {"QX", Family::QX, EntityClass::Queue},     {"QZ", Family::QZ, EntityClass::Queue},
    {"FC", Family::FC, EntityClass::Facility},  {"FR", Family::FR, EntityClass::Facility},
    {"FT", Family::FT, EntityClass::Facility},  {"FI", Family::FI, EntityClass::Facility},
    {"FV", Family::FV, EntityClass::Facility},  {"SA", Family::SA, EntityClass::Storage},
    {"SC", Family::SC, EntityClass::Storage},   {"SE", Family::SE, EntityClass::Storage},
    {"SF", Family::SF, EntityClass::Storage},   {"SM", Family::SM, EntityClass::Storage},
    {"SR", Family::SR, EntityClass::Storage},   {"ST", Family::ST, EntityClass::Storage},
    {"SV", Family::SV, EntityClass::Storage},   {"TB", Family::TB, EntityClass::Table},
    {"TC", Family::TC, EntityClass::Table},     {"TD", Family::TD, EntityClass::Table},
    {"LS", Family::LS, EntityClass::Logic},     {"LR", Family::LR, EntityClass::Logic},
    {"CA", Family::CA, EntityClass::UserChain}, {"CC", Family::CC, EntityClass::UserChain},
    {"CH", Family::CH, EntityClass::UserChain}, {"CM", Family::CM, EntityClass::UserChain},
    {"CT", Family::CT, EntityClass::UserChain}, {"MX", Family::MX, EntityClass::Matrix},
    {"MB", Family::MB, EntityClass::Block},     {"BV", Family::BV, EntityClass::BooleanVariable},
    {"P", Family::P, EntityClass::Parameter},   {"V", Family::V, EntityClass::Variable},
    {"X", Family::X, EntityClass::Savevalue},   {"Q", Family::Q, EntityClass::Queue},
    {"F", Family::F, EntityClass::Facility},    {"S", Family::S, EntityClass::Storage},
    {"R", Family::R, EntityClass::Storage},     {"N", Family::N, EntityClass::Block},
    {"W", Family::W, EntityClass::Block},
}};

const FamilyInfo &info(Family family)
{
    for (const FamilyInfo &f : kFamilies) {
        if (f.family == family)
            return f;
    }
    return kFamilies[0];
}

bool allDigits(std::string_view s)
{
    if (s.empty() || s.size() > 10)
        return false;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

EntityClass entityClassOf(Family family)
{
    return info(family).entity;
}
const char *familyName(Family family)
{
    return info(family).prefix.data();
}

std::optional<SnaWord> parseSnaWord(const std::string &word)
{
    for (const FamilyInfo &f : kFamilies) {
        if (word.compare(0, f.prefix.size(), f.prefix) != 0)
            continue;
        const std::string_view rest = std::string_view(word).substr(f.prefix.size());
        if (f.entity == EntityClass::None) {
            if (rest.empty())
                return SnaWord{f.family, 0, {}};
            continue;
        }
        if (allDigits(rest))
            return SnaWord{f.family, std::stoll(std::string(rest)), {}};
        if (rest.size() > 1 && rest[0] == '$')
            return SnaWord{f.family, 0, std::string(rest.substr(1))};
    }
    return std::nullopt;
}

} // namespace gpss

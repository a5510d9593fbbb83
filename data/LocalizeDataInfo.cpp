/*
 * Loads one row of translations and picks the text for a language. A missing translation stays an
 * empty string: Column turns to ENG only for a type outside its cases, not for an empty column.
 */
#include "data/LocalizeDataInfo.h"

LocalizeDataInfo::LocalizeDataInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    ID = Int(node, "No", at);
    KOR = Text(node, "KOR", at);
    ENG = Text(node, "ENG", at);
    THAI = Text(node, "TH", at);
    JAP = Text(node, "JAP", at);
    CHA = Text(node, "CHA", at);
}

const std::string& LocalizeDataInfo::Column(LocalizeType type) const {
    switch (type) {
    case LocalizeType::KOR: return KOR;
    case LocalizeType::ENG: return ENG;
    case LocalizeType::THAI: return THAI;
    case LocalizeType::JAP: return JAP;
    case LocalizeType::CHA: return CHA;
    }
    return ENG;
}

#pragma once
// The native ad payload as the host sends it: keys are the field names exactly as spelled here.
// A key that is absent (or null) leaves its field at the empty default; a key of the wrong kind
// makes the whole payload unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

struct QNVNaviteAdItem {
    std::string adId;
    std::string title;
    std::string source;
    std::string icon;
    std::vector<std::string> imgUrlList;
    std::string clickBtnTxt;
    std::int32_t creativeType = 0;
};

struct QNVADConfig {
    bool closeBgBtn = false;
    bool isTest = false;
    bool isTextBtn = false;
    std::int32_t closeBtnWidth = 0;
    std::int32_t closeBtnHeight = 0;
    std::int32_t closePosX = 0;
    std::int32_t closePosY = 0;
};

struct QNVIconAd {
    std::int32_t type = 0;
    std::string horizontal;
    std::string vertical;
    std::int32_t horizontal_num = 0;
    std::int32_t vertical_num = 0;
};

struct QNVNaviteAdData {
    std::vector<QNVNaviteAdItem> adList;
    std::int32_t code = 0;
    QNVADConfig config;
    QNVIconAd icon;
};

void from_json(const nlohmann::json& j, QNVNaviteAdItem& item);
void from_json(const nlohmann::json& j, QNVADConfig& config);
void from_json(const nlohmann::json& j, QNVIconAd& icon);
void from_json(const nlohmann::json& j, QNVNaviteAdData& data);
void to_json(nlohmann::json& j, const QNVNaviteAdItem& item);
void to_json(nlohmann::json& j, const QNVADConfig& config);
void to_json(nlohmann::json& j, const QNVIconAd& icon);
void to_json(nlohmann::json& j, const QNVNaviteAdData& data);

// Nothing when the payload is no JSON object or holds a key of the wrong kind.
std::optional<QNVNaviteAdData> ReadNaviteAdData(const std::string& payload);
// The record written back as JSON, for the log.
std::string ToJsonText(const QNVNaviteAdData& data);
std::string ToJsonText(const QNVADConfig& config);

}  // namespace game

/*
 * Converts the native ad payload between JSON text and the QNV structs. ReadNaviteAdData() parses
 * the text and asks for the outer struct; the library then picks the from_json() overloads by
 * type, down through the nested fields. Any mismatch throws on the way and is caught at the top,
 * so a caller gets a complete record or nothing. ToJsonText() goes the other way through the
 * to_json() overloads.
 */
#include "game/host/QNVNaviteAdData.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// A missing key and an explicit null both leave the field at the value it had, so {"code": null}
// reads like {}.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Whole numbers only: get<int> would quietly cut 2.5 or take true as 1.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        // 3 passes, while 2.5, true, "3" and even 3.0 throw, since the parser stores 3.0 as a
        // floating-point number.
        if (!it->is_number_integer()) throw nlohmann::json::type_error::create(302, std::string(key) + " is no whole number", &*it);
    }
    it->get_to(field);
}

// Needed before Read(): find() on an array or a string just returns end(), so a value of the wrong
// kind would pass as a record of defaults.
void RequireObject(const nlohmann::json& j, const char* what) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, std::string(what) + " is no object", &j);
}

}  // namespace

void from_json(const nlohmann::json& j, QNVNaviteAdItem& item) {
    RequireObject(j, "an adList entry");
    Read(j, "adId", item.adId);
    Read(j, "title", item.title);
    Read(j, "source", item.source);
    Read(j, "icon", item.icon);
    Read(j, "imgUrlList", item.imgUrlList);
    Read(j, "clickBtnTxt", item.clickBtnTxt);
    Read(j, "creativeType", item.creativeType);
}

void from_json(const nlohmann::json& j, QNVADConfig& config) {
    RequireObject(j, "config");
    Read(j, "closeBgBtn", config.closeBgBtn);
    Read(j, "isTest", config.isTest);
    Read(j, "isTextBtn", config.isTextBtn);
    Read(j, "closeBtnWidth", config.closeBtnWidth);
    Read(j, "closeBtnHeight", config.closeBtnHeight);
    Read(j, "closePosX", config.closePosX);
    Read(j, "closePosY", config.closePosY);
}

void from_json(const nlohmann::json& j, QNVIconAd& icon) {
    RequireObject(j, "icon");
    Read(j, "type", icon.type);
    Read(j, "horizontal", icon.horizontal);
    Read(j, "vertical", icon.vertical);
    Read(j, "horizontal_num", icon.horizontal_num);
    Read(j, "vertical_num", icon.vertical_num);
}

void from_json(const nlohmann::json& j, QNVNaviteAdData& data) {
    RequireObject(j, "the payload");
    // The list conversion runs the item overload on each entry, so one malformed entry makes the
    // whole payload unreadable.
    Read(j, "adList", data.adList);
    Read(j, "code", data.code);
    Read(j, "config", data.config);
    Read(j, "icon", data.icon);
}

// The keys here must match those in from_json(): reading passes over a missing key without an
// error, so a misspelt one would silently lose its field.
void to_json(nlohmann::json& j, const QNVNaviteAdItem& item) {
    j = {{"adId", item.adId},   {"title", item.title},           {"source", item.source},
         {"icon", item.icon},   {"imgUrlList", item.imgUrlList}, {"clickBtnTxt", item.clickBtnTxt},
         {"creativeType", item.creativeType}};
}

void to_json(nlohmann::json& j, const QNVADConfig& config) {
    j = {{"closeBgBtn", config.closeBgBtn},       {"isTest", config.isTest},
         {"isTextBtn", config.isTextBtn},         {"closeBtnWidth", config.closeBtnWidth},
         {"closeBtnHeight", config.closeBtnHeight}, {"closePosX", config.closePosX},
         {"closePosY", config.closePosY}};
}

void to_json(nlohmann::json& j, const QNVIconAd& icon) {
    // A braced list made up only of pairs that start with a string becomes a JSON object, not an
    // array.
    j = {{"type", icon.type},
         {"horizontal", icon.horizontal},
         {"vertical", icon.vertical},
         {"horizontal_num", icon.horizontal_num},
         {"vertical_num", icon.vertical_num}};
}

void to_json(nlohmann::json& j, const QNVNaviteAdData& data) {
    j = {{"adList", data.adList}, {"code", data.code}, {"config", data.config}, {"icon", data.icon}};
}

std::optional<QNVNaviteAdData> ReadNaviteAdData(const std::string& payload) {
    // With exceptions switched off, bad syntax gives a discarded value, which has to be tested
    // before any conversion.
    nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    // Well-formed JSON can still have the wrong shape. That ends as nullopt too, so callers cannot
    // tell it from bad syntax.
    try {
        return j.get<QNVNaviteAdData>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// An indent of -1 keeps the text on one line. The replace handler substitutes invalid UTF-8, on
// which dump() would otherwise throw.
std::string ToJsonText(const QNVNaviteAdData& data) { return nlohmann::json(data).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
std::string ToJsonText(const QNVADConfig& config) { return nlohmann::json(config).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace game

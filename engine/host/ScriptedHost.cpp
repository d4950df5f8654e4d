/*
 * Records host calls and answers them from a table of rules keyed by method name. Call fills the
 * matching rule's template and sets the answer aside; BeginFrame later moves those answers to the
 * inbox.
 */
#include "engine/host/ScriptedHost.h"

namespace engine {

ScriptedHost::ScriptedHost() {
    Answer("onChannelInfo", "callChannel", "{}");
    Answer("CustomizeImg", "callImgArr", "{arg}_QNV_");
}

void ScriptedHost::Call(const std::string& method, const std::string& argument) {
    // The number advances even for calls that keepCall rejects, so kept calls can show gaps:
    // rejecting the second of three leaves 0 and 2.
    ScriptedHostCall call{method, argument, frame_, sequence_++};
    if (onCall) onCall(call);
    if (!keepCall || keepCall(method)) calls_.push_back(std::move(call));
    auto rule = rules_.find(method);
    if (rule == rules_.end()) return;
    // The template is filled now, so changing or dropping the rule later does not affect this
    // answer.
    pending_.push_back({rule->second.message, SubstituteArg(rule->second.payloadTemplate, argument)});
}

void ScriptedHost::Answer(const std::string& method, const std::string& message, const std::string& payloadTemplate) {
    rules_[method] = {message, payloadTemplate};
}

void ScriptedHost::Silent(const std::string& method) { rules_.erase(method); }

void ScriptedHost::Reset() { rules_.clear(); }

void ScriptedHost::BeginFrame(std::uint64_t frame, HostInbox& inbox) {
    frame_ = frame;
    std::vector<HostMessage> due;
    due.swap(pending_);
    for (auto& message : due) inbox.Post(std::move(message.name), std::move(message.payload));
}

std::string SubstituteArg(const std::string& text, const std::string& argument) {
    static const std::string placeholder = "{arg}";
    std::string out;
    std::size_t from = 0;
    // The search runs over the template only and resumes after each placeholder: "a{arg}b{arg}"
    // with "x" gives "axbx".
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
        out.append(text, from, at - from);
        out += argument;
    }
    out.append(text, from);
    return out;
}

}  // namespace engine

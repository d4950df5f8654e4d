#pragma once
// The scenario runner's host: it records every call and answers by standing rules, one rule per
// method. Answers wait for the start of the next frame, as a real host's would.
#include "engine/host/HostActivity.h"
#include "engine/host/HostInbox.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct ScriptedHostCall {
    std::string method;
    std::string argument;
    std::uint64_t frame = 0;     // the frame during which the call was made
    std::uint64_t sequence = 0;  // 0, 1, 2 ... over the whole run
};

class ScriptedHost : public HostActivity {
public:
    // The two default rules are in force from here on:
    //   onChannelInfo -> callChannel "{}"   and   CustomizeImg -> callImgArr "{arg}_QNV_"
    ScriptedHost();

    // Never throws: a scripted host takes every call.
    void Call(const std::string& method, const std::string& argument) override;

    // Each later call of `method` is answered with `message`; every "{arg}" in the template is
    // replaced by the call's argument. Replaces an earlier rule for the same method.
    void Answer(const std::string& method, const std::string& message, const std::string& payloadTemplate);
    void Silent(const std::string& method);
    // Drops every rule, the defaults included.
    void Reset();

    // Called by the frame loop at the start of `frame`: answers to calls of earlier frames move
    // into the inbox, in call order. Calls made from here on belong to `frame`.
    void BeginFrame(std::uint64_t frame, HostInbox& inbox);

    // The calls kept so far, oldest first: every call, or those `keepCall` accepts.
    const std::vector<ScriptedHostCall>& Calls() const { return calls_; }
    std::size_t PendingAnswers() const { return pending_.size(); }

    // Told about each call as it is made (the runner's verbose mode), kept or not.
    std::function<void(const ScriptedHostCall&)> onCall;
    // When set, only the calls it accepts are kept in Calls(): a long run keeps what its checks
    // can ask about instead of every call.
    std::function<bool(const std::string& method)> keepCall;

private:
    struct Rule {
        std::string message;
        std::string payloadTemplate;
    };

    std::map<std::string, Rule> rules_;
    std::vector<ScriptedHostCall> calls_;
    std::vector<HostMessage> pending_;
    std::uint64_t frame_ = 0;
    std::uint64_t sequence_ = 0;
};

// Replaces every "{arg}" of `text` with `argument`; text inside the argument is not expanded again.
std::string SubstituteArg(const std::string& text, const std::string& argument);

}  // namespace engine

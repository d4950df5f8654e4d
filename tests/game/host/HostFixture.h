#pragma once
// A running engine with a scripted host wired in and helpers to create the receiver and to send
// host messages the way the frame loop does.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/HostDelivery.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/support/GameFixture.h"

namespace hosttest {

class HostTest : public enginetest::EngineTest {
protected:
    engine::ScriptedHost host;
    engine::LogCapture log;

    HostTest() {
        game::UseScriptedHost(engine, host);
    }

    game::ClientIdeMessage* CreateReceiver(const std::string& name = "ClientIdeMessage") {
        return testsupport::CreateReceiver(name);
    }

    // Delivered at the start of the next frame, as a host message would be.
    void Send(const std::string& name, const std::string& payload) {
        engine.Service<game::HostDelivery>().inbox().Post(name, payload);
        Frames(1);
    }

    std::vector<std::string> CalledMethods() const {
        std::vector<std::string> methods;
        for (const auto& call : host.Calls()) methods.push_back(call.method + "(" + call.argument + ")");
        return methods;
    }

    // Failures of host messages as the engine's guard logs them.
    int Failures() const { return log.Count("exception in host message"); }
};

}  // namespace hosttest

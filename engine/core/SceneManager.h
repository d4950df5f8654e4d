#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
};

// A background load: it progresses over frames and takes effect at the end of a frame once
// activation is allowed.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// The build list and scene loading. A load requested now takes effect at the end of the current
// frame: every non-persistent object is destroyed, the time since level load is reset, the new
// scene's objects are built from assets/Scenes/<name>.json and the scene-loaded listeners run.
class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;

    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const Scene& activeScene() const { return active_; }
    bool loadPending() const { return !pendingName_.empty(); }

    int AddSceneLoaded(std::function<void(const Scene&)> listener);
    void RemoveSceneLoaded(int handle);

    // Called by the engine at the end of every frame.
    void EndOfFrame();

private:
    void Request(std::string name, std::shared_ptr<AsyncOperation> operation);
    void LoadNow(const std::string& name);

    Engine& engine_;
    std::vector<std::string> buildList_;
    Scene active_;
    std::string pendingName_;
    std::shared_ptr<AsyncOperation> pendingOperation_;
    int pendingFrames_ = 0;
    std::vector<std::pair<int, std::function<void(const Scene&)>>> listeners_;
    int nextListener_ = 1;
    int nextHandle_ = 1;
};

}  // namespace engine

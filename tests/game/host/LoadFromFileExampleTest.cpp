/*
 * Checks how content packs named by the host are found, mounted and followed by a scene load. The
 * fixture builds a small folder tree with one pack that holds a scene, a nested folder, and a link
 * that leads outside. MakeLoader sets the host's answer before it creates the loader, because the
 * loader asks in its Start, and the frames run afterwards carry the mounting forward.
 */
#include "game/host/LoadFromFileExample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/game/host/HostFixture.h"

namespace {

namespace fs = std::filesystem;
using game::LoadFromFileExample;
using hosttest::HostTest;

class PacksTest : public HostTest {
protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("siren-packs-" + std::to_string(::getpid()));
    fs::path packs = root / "packs";
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(packs / "level1" / "Scenes");
        fs::create_directories(packs / "nested" / "deep");
        fs::create_directories(root / "outside");
        std::ofstream(packs / "level1" / "Scenes" / "PackScene.json") << R"({"objects": [{"name": "FromPack"}]})";
        // The name looks like an ordinary subfolder, so only following the link reveals that it
        // leads out of the packs folder.
        fs::create_directory_symlink(root / "outside", packs / "escape");
    }
    void TearDown() override { fs::remove_all(root); }

    LoadFromFileExample* MakeLoader(const std::string& answer) {
        CreateReceiver();
        host.Answer("onAbPath", "callAbPath", answer);
        engine.scenes().SetBuildList({"Start", "PackScene"});
        auto* loader = engine::GameObject::Create("Loader")->AddComponent<LoadFromFileExample>();
        loader->packsFolder = packs;
        loader->sceneName = "PackScene";
        return loader;
    }
};

TEST_F(PacksTest, OnlyPlainFolderNamesInsideThePacksFolderAreTaken) {
    // The expected side is resolved too, since the temporary folder may itself be reached through
    // a link.
    EXPECT_EQ(LoadFromFileExample::ResolvePack(packs, "level1"), fs::weakly_canonical(packs / "level1"));
    EXPECT_EQ(LoadFromFileExample::ResolvePack(packs, "nested/deep"), fs::weakly_canonical(packs / "nested" / "deep"));
    // Odd spellings are refused even where they would stay inside, such as "a/./b" or "a//b".
    for (const char* refused : {"", "/etc", "../outside", "level1/../../outside", "a/./b", ".", "..", "a//b", "a/",
                                "a\\..\\b", "C:pack", "escape", "escape/x"}) {
        log.Clear();
        EXPECT_FALSE(LoadFromFileExample::ResolvePack(packs, refused)) << refused;
        EXPECT_TRUE(log.Contains("content pack path refused")) << refused;
    }
}

TEST_F(PacksTest, ThePacksAreMountedInOrderAndThenTheSceneIsLoaded) {
    MakeLoader(R"(["", "level1"])");
    Frames(1);  // Start asks
    EXPECT_TRUE(log.Contains("加载AB包"));
    Frames(4);
    // Each line gives packs done, packs in total and the fraction: 1 of 2 is 0.5. The empty first
    // name still counts as a step.
    EXPECT_TRUE(log.Contains("1 2 0.5"));
    EXPECT_TRUE(log.Contains("2 2 1"));
    EXPECT_TRUE(log.Contains("AB包加载完成"));
    EXPECT_EQ(engine.scenes().activeScene().name, "PackScene");
    EXPECT_NE(engine::GameObject::Find("FromPack"), nullptr) << "the scene came from the mounted pack";
}

TEST_F(PacksTest, ARefusedOrMissingPackStopsTheLoadingWithoutChangingTheScene) {
    // The first answer fails only at its second pack, after a good one; the second names a folder
    // that does not exist.
    for (const char* answer : {R"(["level1", "../outside"])", R"(["missing"])"}) {
        log.Clear();
        MakeLoader(answer);
        Frames(6);
        EXPECT_FALSE(log.Contains("AB包加载完成")) << answer;
        EXPECT_NE(engine.scenes().activeScene().name, "PackScene") << answer;
    }
    log.Clear();
    auto* loader = MakeLoader("[]");
    Frames(6);
    EXPECT_TRUE(loader->PathArr.empty());
    EXPECT_FALSE(log.Contains("AB包加载完成"));
}

}  // namespace

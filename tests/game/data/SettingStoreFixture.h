// A scene with the framework's settings and a settings store over the game's storage helper, in a
// fresh data folder with preferences in it.
#pragma once

#include "engine/io/Preferences.h"
#include "engine/scene/Scene.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/CloudBackupUtility.h"
#include "game/data/SettingMgr.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "support/TestFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

// The scene owns the settings and the stores; m_settings and m_store only point into it and are
// valid until the scene is replaced or reset.
class SettingStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a folder named after it, emptied first in case an earlier run ended before
        // its TearDown.
        m_dir = TestFolder("setting-store") / info->name();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The data path and the preferences are in place before the components that work with them
        // are made.
        tess::Framework::SetPersistentDataPath(m_dir.string());
        tess::Preferences::Open(m_dir / "preferences.json");
        m_scene = std::make_unique<tess::Scene>("Game");
        m_settings = m_scene->Root().CreateChild("Framework")->AddComponent<tess::SettingComponent>();
        m_store = NewStore();
    }
    void TearDown() override
    {
        // The scene goes first, so its components are destroyed while the preferences are still
        // open.
        m_scene.reset();
        tess::Preferences::Close();
        std::filesystem::remove_all(m_dir.parent_path());
        // The key is static and would outlive the test, so it is put back for the next one.
        CloudBackup::Runtime::CloudBackupUtility::Encryption::SetKey({});
    }

    // Another store on the same data, as after a restart.
    CloudBackup::Runtime::SettingMgr*
    NewStore(const std::string& helperType = Tessary2::YRMCloudBackupSettingHelper::kFullTypeName)
    {
        // The earlier store stays in the scene, so both work over the same settings and
        // preferences.
        auto* node = m_scene->Root().CreateChild("CloudBackup");
        auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
        // The helper type is named before the component is added, so it is already known when the
        // store starts up in the scene.
        store->m_settingHelperTypeName = helperType;
        return static_cast<CloudBackup::Runtime::SettingMgr*>(node->AddComponent(std::move(store)));
    }

    // Runs a shell command and gives its standard output.
    static std::string Run(const std::string& command)
    {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        // A pipe that cannot be opened gives an empty string, the same as a command that prints
        // nothing; the exit status is not reported.
        if (!pipe) return out;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
        return out;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<tess::Scene> m_scene;
    tess::SettingComponent* m_settings = nullptr;
    CloudBackup::Runtime::SettingMgr* m_store = nullptr;
};

// The resource procedures between the version check and the preload: verification of the
// installed files (once an installation), the check of the groups the start needs ("Base",
// "DataTable", "Frames"), their update, and in package mode the start of the packaged resources.
// A wait above 40 seconds is reported once ("procedure_timeout") and does not change the flow.
#pragma once

#include "engine/core/Object.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class GameEventArgs;
}

namespace Tessary2 {

// Sends the one-time "procedure_timeout" report of a procedure that waits too long.
class ProcedureTimeoutReport {
public:
    static constexpr float kSeconds = 40;
    // True when this call sent it. `waited` defaults to the time in the current procedure.
    bool Check(const ProcedureOwner& owner, std::optional<float> waited = std::nullopt);
    void Reset() { m_bIsSendTimeoutTa = false; }
    bool Sent() const { return m_bIsSendTimeoutTa; }

private:
    bool m_bIsSendTimeoutTa = false;
};

class ProcedureVerifyResources final : public ProcedureBase {
public:
    static constexpr const char* kVerifyResourcesKey = "VerifyResources";
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnVerifyEvent(tess::Object*, tess::GameEventArgs&) {}
    bool m_VerifyResourcesComplete = false;
    int m_generation = 0;
};

class ProcedureCheckResources final : public ProcedureBase {
public:
    // In check order.
    static const std::vector<std::string>& RequiredGroups();
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_checkResourcesComplete = false;
    bool m_needUpdateResources = false;
    int m_updateResourceCount = 0;
    int64_t m_updateResourceTotalCompressedLength = 0;
    std::vector<std::string> m_needUpdateResourcesNames;
    ProcedureTimeoutReport m_timeout;
    int m_generation = 0;
};

class ProcedureUpdateResources final : public ProcedureBase {
public:
    struct UpdateLengthData {
        explicit UpdateLengthData(std::string name) : m_Name(std::move(name)) {}
        const std::string& Name() const { return m_Name; }
        int Length = 0;

    private:
        std::string m_Name;
    };

    bool UseNativeDialog() const override { return true; }
    // "12 Bytes", "1.50 KB" ... "2.00 EB".
    static std::string GetByteLengthString(int64_t byteLength);
    // Whether this process has already restarted to fetch a fresh version list.
    static bool RestartedForFreshList() { return s_restartedForFreshList; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void UpdateGroup(size_t index);
    UpdateLengthData* Entry(const std::string& name);
    void OnUpdateStart(tess::Object*, tess::GameEventArgs& e);
    void OnUpdateChanged(tess::Object*, tess::GameEventArgs& e);
    void OnUpdateSuccess(tess::Object*, tess::GameEventArgs& e);
    void OnUpdateFailure(tess::Object*, tess::GameEventArgs& e);
    // Retries are used up: start over once a process for a fresh list, else go on with what is
    // installed.
    void GiveUp();

    bool m_updateResourcesComplete = false;
    int m_updateCount = 0;
    int64_t m_updateTotalCompressedLength = 0;
    int m_updateSuccessCount = 0;
    std::vector<UpdateLengthData> m_updateLengthData;
    std::vector<std::string> m_needUpdateResourcesNames;
    int m_iCurrentResourceGroupIndex = 0;
    bool m_gaveUp = false;
    ProcedureTimeoutReport m_timeout;
    int m_generation = 0;

    static inline bool s_restartedForFreshList = false;
};

class ProcedureInitResources final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_initResourcesComplete = false;
    ProcedureTimeoutReport m_timeout;
    int m_generation = 0;
};

}  // namespace Tessary2

// Rows of the UI-form and UI-group tables. Text rows are tab-separated with an unread first
// cell: UI form "Id, comment, Name, UIGroupId, AssetId, AllowMultiInstance, PauseCoveredUIForm",
// UI group "Id, comment, Name, Depth". Flags read "True" or "False".
#pragma once

#include "framework/datatable/DataTable.h"

#include <string>

namespace Tessary2 {

class DRUIForm final : public tess::DataRowBase {
public:
    std::string Name;  // the form's asset name
    int UIGroupId = 0;
    int AssetId = 0;
    bool AllowMultiInstance = false;
    bool PauseCoveredUIForm = false;

    bool ParseDataRow(std::string_view dataRowString, const tess::UserData& userData) override;
};

class DRUIGroup final : public tess::DataRowBase {
public:
    std::string Name;  // the framework's group name
    int Depth = 0;

    bool ParseDataRow(std::string_view dataRowString, const tess::UserData& userData) override;
};

}  // namespace Tessary2

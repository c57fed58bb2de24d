// Keeps the data tables by row type and name, and reads them from assets asynchronously: the
// asset's text is parsed in a later frame and a success or failure event follows (on the event
// pool), carrying the caller's user data.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/datatable/DataTable.h"
#include "framework/event/GameEventArgs.h"

#include "engine/core/Task.h"

#include <map>
#include <memory>
#include <utility>

namespace tess {

class LoadDataTableSuccessEventArgs final : public EventArgs<LoadDataTableSuccessEventArgs> {
public:
    std::string DataTableAssetName;
    float Duration = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class LoadDataTableFailureEventArgs final : public EventArgs<LoadDataTableFailureEventArgs> {
public:
    std::string DataTableAssetName;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

class DataTableComponent final : public FrameworkComponent {
public:
    template <class T> DataTable<T>& CreateDataTable(const std::string& name = {})
    {
        auto key = std::make_pair(std::type_index(typeid(T)), name);
        if (m_tables.count(key))
            Throw(ErrorKind::Framework, "DataTableComponent::CreateDataTable",
                  "Already exist data table '" + m_tables[key]->FullName() + "'.");
        auto table = std::make_unique<DataTable<T>>(name);
        auto& ref = *table;
        m_tables.emplace(key, std::move(table));
        return ref;
    }
    template <class T> DataTable<T>* GetDataTable(const std::string& name = {}) const
    {
        auto it = m_tables.find({typeid(T), name});
        return it == m_tables.end() ? nullptr : static_cast<DataTable<T>*>(it->second.get());
    }
    template <class T> bool HasDataTable(const std::string& name = {}) const
    {
        return GetDataTable<T>(name) != nullptr;
    }
    template <class T> bool DestroyDataTable(const std::string& name = {})
    {
        return m_tables.erase({typeid(T), name}) > 0;
    }
    bool DestroyDataTable(const DataTableBase& table) { return m_tables.erase({table.RowType(), table.Name()}) > 0; }
    size_t Count() const { return m_tables.size(); }

    // Reads the asset (through the resource system, else as a file) into the table, adding rows.
    // The table must outlive the read (tables live with this component).
    void ReadData(DataTableBase& table, const std::string& dataTableAssetName, int priority = 0,
                  const UserData& userData = {});

private:
    Task<> Read(DataTableBase* table, std::string assetName, UserData userData);

    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<DataTableBase>> m_tables;
};

}  // namespace tess

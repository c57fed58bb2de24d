// Data tables: rows of a class derived from `DataRowBase`, keyed by id.
//
// Text form: one row a line (CR, LF or CR LF); empty lines and lines that begin with '#' are
// skipped; each other line goes whole to the row's `ParseDataRow`. JSON form: an array of
// objects, each one row. A row that fails to parse, or repeats an id, fails the whole read.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "framework/base/UserData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tess {

class DataRowBase {
public:
    virtual ~DataRowBase() = default;
    int Id() const { return m_Id; }

    virtual bool ParseDataRow(std::string_view dataRowString, const UserData& userData) = 0;
    virtual bool ParseDataRow(std::span<const uint8_t> dataRowBytes, const UserData& userData) { return false; }
    virtual bool ParseDataRow(const Json& dataRow, const UserData& userData) { return false; }

protected:
    int m_Id = 0;
};

class DataTableBase {
public:
    DataTableBase(std::type_index rowType, std::string name) : m_rowType(rowType), m_name(std::move(name)) {}
    virtual ~DataTableBase() = default;

    std::type_index RowType() const { return m_rowType; }
    const std::string& Name() const { return m_name; }
    // "RowType" or "RowType.Name".
    std::string FullName() const;
    virtual size_t Count() const = 0;
    virtual bool HasDataRow(int id) const = 0;
    virtual bool RemoveDataRow(int id) = 0;
    virtual void RemoveAllDataRows() = 0;

    // Adds every row of the text or JSON; on the first bad row throws Error(Format) naming
    // `origin` and the line (or element), and keeps the rows the table had before.
    void ParseData(std::string_view text, const UserData& userData = {}, std::string_view origin = {});

protected:
    virtual std::unique_ptr<DataRowBase> NewRow() const = 0;
    virtual void AddRows(std::vector<std::unique_ptr<DataRowBase>> rows) = 0;

private:
    std::type_index m_rowType;
    std::string m_name;
};

template <class T> class DataTable final : public DataTableBase {
    static_assert(std::is_base_of_v<DataRowBase, T>);

public:
    explicit DataTable(std::string name = {}) : DataTableBase(typeid(T), std::move(name)) {}

    size_t Count() const override { return m_rows.size(); }
    bool HasDataRow(int id) const override { return m_rows.count(id) > 0; }
    const T* GetDataRow(int id) const
    {
        auto it = m_rows.find(id);
        return it == m_rows.end() ? nullptr : it->second.get();
    }
    const T* GetDataRow(const std::function<bool(const T&)>& condition) const
    {
        for (auto& [id, row] : m_rows)
            if (condition(*row)) return row.get();
        return nullptr;
    }
    // By id, ascending.
    std::vector<const T*> GetAllDataRows() const
    {
        std::vector<const T*> out;
        for (auto& [id, row] : m_rows) out.push_back(row.get());
        return out;
    }
    std::vector<const T*> GetDataRows(const std::function<bool(const T&)>& condition) const
    {
        std::vector<const T*> out;
        for (auto& [id, row] : m_rows)
            if (condition(*row)) out.push_back(row.get());
        return out;
    }
    const T* MinIdDataRow() const { return m_rows.empty() ? nullptr : m_rows.begin()->second.get(); }
    const T* MaxIdDataRow() const { return m_rows.empty() ? nullptr : m_rows.rbegin()->second.get(); }
    bool RemoveDataRow(int id) override { return m_rows.erase(id) > 0; }
    void RemoveAllDataRows() override { m_rows.clear(); }

protected:
    std::unique_ptr<DataRowBase> NewRow() const override { return std::make_unique<T>(); }
    void AddRows(std::vector<std::unique_ptr<DataRowBase>> rows) override
    {
        for (auto& r : rows) {
            int id = r->Id();
            m_rows[id] = std::unique_ptr<T>(static_cast<T*>(r.release()));
        }
    }

private:
    std::map<int, std::unique_ptr<T>> m_rows;
};

}  // namespace tess

#include "framework/pool/ObjectPoolComponent.h"

namespace tess {

ObjectPoolComponent::~ObjectPoolComponent()
{
    for (auto& [name, pool] : m_pools) pool->Shutdown();
}

bool ObjectPoolComponent::DestroyObjectPool(const std::string& name)
{
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return false;
    auto pool = std::move(it->second);
    m_pools.erase(it);
    pool->Shutdown();
    return true;
}

void ObjectPoolComponent::Release()
{
    for (auto& [name, pool] : m_pools) pool->Release();
}

void ObjectPoolComponent::ReleaseAllUnused()
{
    for (auto& [name, pool] : m_pools) pool->ReleaseAllUnused();
}

void ObjectPoolComponent::OnUpdate(float)
{
    for (auto& [name, pool] : m_pools) pool->Update(Time::RealDelta());
}

}  // namespace tess

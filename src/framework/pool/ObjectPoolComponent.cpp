/*
 * Fans each call out to every pool held, in order of pool name.
 */
#include "framework/pool/ObjectPoolComponent.h"

namespace tess {

ObjectPoolComponent::~ObjectPoolComponent()
{
    // Every pool still exists while this loop runs; the map frees them afterwards.
    for (auto& [name, pool] : m_pools) pool->Shutdown();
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

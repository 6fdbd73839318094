// The embedding container in force, or none.
#include "platform/EmbeddingHost.h"

namespace {

NoContainer g_noContainer;
EmbeddingHost* g_host = nullptr;

} // namespace

EmbeddingHost& GetEmbeddingHost()
{
    return g_host ? *g_host : g_noContainer;
}

void SetEmbeddingHost(EmbeddingHost* host)
{
    g_host = host;
}

/*
 * Keeps one process-wide exchange pointer; a later install() replaces it without deleting the
 * earlier service.
 */
#include "ExchangeService.h"

namespace {
ExchangeService *g_service = nullptr;
} // namespace

ExchangeService *ExchangeService::current()
{
    return g_service;
}

void ExchangeService::install(ExchangeService *service)
{
    g_service = service;
}

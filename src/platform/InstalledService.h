#pragma once

// The slot of a service interface that the program implements in a higher
// layer and installs at start-up (the shell from one place, tests a twin of
// their own): `class HelpService : public InstalledService<HelpService>`.
// The installed one is not owned; null means none is installed.
template <class Service>
class InstalledService
{
public:
    static Service *installed() { return s_installed; }
    static void install(Service *service) { s_installed = service; }

private:
    static inline Service *s_installed = nullptr;
};

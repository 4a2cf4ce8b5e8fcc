#pragma once

// Where the user's own settings (dictionary defaults, attributes, import
// specifications) are kept: the main window asks on closing whether they
// changed in this run and has them saved when the user says so.
class UserSettingsStore
{
public:
    virtual ~UserSettingsStore() = default;
    virtual bool settingsModified() const = 0;
    // False, after telling the user why, when they could not be saved.
    virtual bool saveSettings() = 0;
};

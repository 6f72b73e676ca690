#include "game/localization/localization_manager.h"

#include "engine/log/log.h"

#include <algorithm>
#include <iterator>

namespace hc::game {

std::string LocalizationManager::LanguageName(MyLanguage language) {
    switch (language) {
    case MyLanguage::简体中文:
        return "简体中文";
    case MyLanguage::English:
        return "English";
    }
    return std::to_string(static_cast<int>(language));
}

std::string LocalizationManager::GetLocal(const std::string& key) const {
    if (key.empty())
        return {};
    const auto found = std::find(KeyLocal.begin(), KeyLocal.end(), key);
    if (found == KeyLocal.end()) {
        Log::Error("当前的KEY:" + key + ",不存在", &GetObject());
        return key;
    }
    const auto index = static_cast<size_t>(std::distance(KeyLocal.begin(), found));
    switch (currentLanguage) {
    case MyLanguage::English:
        return ENLocal.at(index);
    case MyLanguage::简体中文:
        return CNLocal.at(index);
    }
    return key;
}

void LocalizationManager::SetLanguage(int index) {
    currentLanguage = static_cast<MyLanguage>(index);
    onLanguageChange.Invoke(&GetObject(), "onLanguageChange");
}

void LocalizationManager::AddKey() {
    const auto found = std::find(KeyLocal.begin(), KeyLocal.end(), tempKey);
    if (found == KeyLocal.end()) {
        KeyLocal.push_back(tempKey);
        ENLocal.push_back(tempEN);
        CNLocal.push_back(tempCN);
        Log::Info("添加：" + KeyLocal.back() + "," + ENLocal.back() + "," + CNLocal.back());
        return;
    }
    const auto index = static_cast<size_t>(std::distance(KeyLocal.begin(), found));
    // at(): the text lists may be shorter than the key list in a broken configuration.
    KeyLocal[index] = tempKey;
    ENLocal.at(index) = tempEN;
    CNLocal.at(index) = tempCN;
    Log::Info("添加：" + KeyLocal[index] + "," + ENLocal[index] + "," + CNLocal[index]);
}

} // namespace hc::game

#pragma once
// The program's Russian texts for a test's scope: while one lives, its catalogues are installed when
// Russian is asked for (the windows' and testers' own catalogue, and any others named), and taken out
// again as it goes, or earlier by Remove() (a row that compares with texts made in English after it).

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <initializer_list>
#include <memory>
#include <vector>

namespace testsupport {

class RussianTexts
{
public:
    explicit RussianTexts(bool russian, std::initializer_list<const char*> catalogues = {"main_ru"})
    {
        if (!russian)
            return;
        for (const char* catalogue : catalogues) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(QStringLiteral(":/translations/%1.qm").arg(QLatin1String(catalogue)))) {
                loaded = false;
                continue;
            }
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
        }
    }
    ~RussianTexts() { Remove(); }
    void Remove()
    {
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
        translators.clear();
    }
    RussianTexts(const RussianTexts&) = delete;
    RussianTexts& operator=(const RussianTexts&) = delete;

    // Whether every catalogue asked for was found.
    bool Loaded() const { return loaded; }

private:
    std::vector<std::unique_ptr<QTranslator>> translators;
    bool loaded = true;
};

} // namespace testsupport

// A fare file of arbitrary bytes, set as a route with options a settings file can hold, then stepped
// past both ends; then a second, damaged copy is set over it and stepped again. The route operation
// must never address a row beyond the table or a slot beyond the panel.
#include "core/messages/Messenger.h"
#include "core/options/Options.h"
#include "core/route/RouteOperation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class Ports : public core::FareDisplay,
              public core::SoundPlayer,
              public core::TapeLoader,
              public core::TicketPreviewPort,
              public core::Clock,
              public core::Messenger {
public:
    void setSlotValue(int slot, const core::DigitValue &) override
    {
        // Slot 0 is what a list with no selection names; the panel ignores it.
        if (slot < 0 || slot > 40)
            std::abort();
    }
    void lampTest() override {}
    void ResetAllDegit() override {}
    void SetChimei(const QString &) override {}
    void stopClock() override {}
    bool clockVisible() const override { return false; }
    void startClock() override {}
    void Option4_Click(std::int16_t) override {}
    void setScroll(std::int16_t, std::int32_t) override {}
    void PlaySnd(const QString &, const QString &, bool, int) override {}
    void CloseAllSnd() override {}
    void LoadTape(const QString &, const QString &) override {}
    QString drawTicketPreview(const core::TicketPreview &ticket) override
    {
        if (ticket.row < 1 || ticket.row > core::StopTable::kRows)
            std::abort();
        return ticket.stop.Name;
    }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 30)); }
    void wait(int) override {}
    void yieldToPaint() override {}
    core::Answer show(const core::Message &) override { return core::Answer::Ok; }

    QString section;
    bool late = false;
};

// Options as a settings file can leave them: list indices from −1 (nothing selected) to the end.
void chooseOptions(const std::uint8_t *d, core::Options &o, Ports &ports)
{
    core::InfoDigits &info = o.infoDigits;
    const std::array<core::InfoDigit *, 4> digits{&info.stopPosition, &info.ticketNumber, &info.routeNumber,
                                                  &info.column};
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i]->shown = d[0] >> i & 1;
    info.countFromZero = d[0] >> 4 & 1;
    ports.late = d[0] >> 5 & 1;
    o.stepSoundRule = core::StepSoundRule(d[0] >> 6 & 1);
    o.stepSoundTiming = core::SoundTiming::WhilePlaying;
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i]->slot = int(d[1 + i] % (core::kFareSlots + 1)) - 1;
    info.columnIndex = int(d[5] % (core::kColumnItems + 1)) - 1;
    o.stepSoundColumn = int(d[6] % (core::kColumnItems + 1)) - 1;
    // The section entry as typed: up to three digits, 0 and empty included.
    const int section = d[7] | (d[8] & 1) << 8;
    ports.section = d[8] & 2 ? QString() : QString::number(section);
}

QString tempFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/k27-route-fuzz-XXXXXX"));
    return dir.path();
}

void setAndStep(core::RouteOperation &route, const QByteArray &bytes, const QString &section)
{
    QFile file(tempFolder() + QStringLiteral("/12.hy3"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    route.setRoute(QStringLiteral("12"), section);
    const int count = route.state().StopCount;
    if (count > core::StopTable::kRows)
        std::abort();
    for (int i = 0; i < std::min(count, 400) + 2; ++i)
        route.step(core::Direction::Forward);
    for (int i = 0; i < std::min(count, 400) + 2; ++i)
        route.step(core::Direction::Back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t kOptionBytes = 9;
    if (size < kOptionBytes)
        return 0;
    core::Options options;
    Ports ports;
    chooseOptions(data, options, ports);
    options.fareFolder = tempFolder();
    core::RouteOperation route(options, {ports, ports, ports, ports, ports, &ports});
    route.setLateNight(ports.late);

    const QByteArray bytes(reinterpret_cast<const char *>(data + kOptionBytes),
                           qsizetype(size - kOptionBytes));
    setAndStep(route, bytes, ports.section);
    // The same file cut in half, set over the first: a refused or shorter route after a longer one.
    setAndStep(route, bytes.left(bytes.size() / 2), ports.section);
    return 0;
}

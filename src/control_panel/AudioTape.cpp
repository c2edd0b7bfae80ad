/*
 * Joins the control panel to the announcement tape in both directions. The port's methods pass
 * straight on to the tape, which holds all the state, while attach() routes the tape's signals and
 * data step back to the panel.
 */
#include "control_panel/AudioTape.h"

#include "audio/AnnouncementTape.h"
#include "control_panel/frmCtl.h"

namespace control_panel {

void AudioTape::attach(frmCtl &controlPanel)
{
    // The panel is the context object, so Qt drops this connection when the panel is destroyed.
    // Each attach() adds connections, so a second call for the same panel would deliver every
    // change twice.
    QObject::connect(&m_tape, &audio::AnnouncementTape::frameChanged, &controlPanel,
                     [&controlPanel](bool enabled, const QString &caption) {
                         controlPanel.setTapeFrameCaption(caption);
                         controlPanel.setTapeFrameEnabled(enabled);
                     });
    QObject::connect(&m_tape, &audio::AnnouncementTape::buttonsEnabledChanged, &controlPanel,
                     &frmCtl::setTapeButtonsEnabled);
    // This is a plain callback holding a reference, with no tie to the panel's lifetime: the panel
    // must exist whenever the tape runs it.
    m_tape.setDataStep([&controlPanel](int index) { controlPanel.Command2_Click(index); });
}

void AudioTape::LoadTape(const QString &folder, const QString &route)
{
    m_tape.LoadTape(folder, route);
}

void AudioTape::InitTape()
{
    m_tape.InitTape();
}

bool AudioTape::TapeAvailable() const
{
    return m_tape.TapeAvailable();
}

void AudioTape::TapeNext()
{
    m_tape.cmdTapeNext_Click();
}

void AudioTape::TapeBack()
{
    m_tape.cmdTapeBack_Click();
}

void AudioTape::StopTape()
{
    m_tape.cmdTapeStop_Click();
}

void AudioTape::ShowTapeAdjust(QWidget *owner)
{
    m_tape.cmdTapeSet_Click(owner);
}

void AudioTape::ReleaseTape()
{
    m_tape.ReleaseTape();
}

void AudioTape::setFrameEnabled(bool enabled)
{
    m_tape.setFrameEnabled(enabled);
}

} // namespace control_panel

#pragma once
// The frame window: the line log as a table, one row per frame, the newest coming in as they
// close, redrawn at most every kRefreshMs while it shows and only when the log or its pairing
// changed. It can be paused and cleared on its own, says which gap and protocol are in use,
// lets the user set them, and exports the frames.
#include <optional>

#include <QWidget>

#include "app/frames/FrameFeed.h"
#include "app/frames/FrameTable.h"

class CFrameModel;
class CPollPane;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSplitter;

class CFrameWnd : public QWidget {
public:
    static constexpr int kRefreshMs = 100;

    // `feed` is the main window's and outlives this window, which its line tick refreshes.
    CFrameWnd(frames::CFrameFeed& feed, QWidget* pParent);

    void OnPause();
    void OnContinue();
    void OnClear();
    void OnExport();
    // Shows what the log holds as of its owner's last take of the line, unless paused.
    void Refresh();

    QTableView* Table() const { return m_pTable; }
    QString StatusText() const;
    // The driver's counts as the window shows them, rich text; empty where the driver keeps none.
    QString CountsText() const;
    CFrameModel* Model() const { return m_pModel; }
    // The table on the left, the polling pane on the right.
    QSplitter* Splitter() const { return m_pSplitter; }

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    QWidget* MakeControls();
    void MakeTable();
    void OnGapChanged(double ms);
    void OnTerminatorChanged(int item);
    void OnProtocolChanged(int item);
    void ShowStatus();

    // What the status line says, to make its text only when one of them changed.
    struct StatusFacts {
        linelog::CGap gap;
        int protocolItem = -1;
        QString held;
        std::uint64_t added = 0;
        std::uint64_t dropped = 0;
        std::uint64_t viewDropped = 0;
        bool bOverlap = false;
        std::int64_t leadNs = -1;
        std::optional<serial::CLineCounts> counts{};
        bool operator==(const StatusFacts&) const = default;
    };

    frames::CFrameFeed& m_feed;
    CFrameModel* m_pModel = nullptr;
    CFrameTable* m_pTable = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QPushButton* m_btnPause = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnExport = nullptr;
    QDoubleSpinBox* m_pGap = nullptr;
    QComboBox* m_cboTerminator = nullptr;
    QComboBox* m_cboProtocol = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pCounts = nullptr;  // the driver's counts, where it keeps them
    CPollPane* m_pPollPane = nullptr;
    bool m_bPaused = false;
    std::uint64_t m_nShownRevision = ~std::uint64_t{0};  // the log's and its pairing's, added
    std::optional<StatusFacts> m_shownStatus;  // once the polling pane is made
};

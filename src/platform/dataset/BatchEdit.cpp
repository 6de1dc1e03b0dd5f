/*
 * Holds a data set's grids still while many rows are edited. Construction disables controls. The
 * destructor cancels an open edit, can move to the first row, and enables controls again, which
 * sends one reset.
 */
#include "platform/dataset/BatchEdit.h"

BatchEdit::BatchEdit(ClientDataSet& rows, Afterwards afterwards) : rows_(rows), afterwards_(afterwards) {
  rows_.disableControls();
}

BatchEdit::~BatchEdit() {
  try {
    if (rows_.state() == ClientDataSet::State::Edit || rows_.state() == ClientDataSet::State::Insert) rows_.cancel();
    if (afterwards_ == Afterwards::FirstRow && rows_.isActive()) rows_.first();
  } catch (...) {
    // Releasing the grids below matters more than the cursor's place.
  }
  rows_.enableControls();
}

void BatchEdit::editCurrent(const std::function<void(ClientDataSet&)>& change) {
  rows_.edit();
  change(rows_);
  rows_.post();
}

int BatchEdit::editEach(const QList<qint64>& bookmarks, const std::function<void(ClientDataSet&)>& change) {
  int changed = 0;
  for (qint64 mark : bookmarks) {
    // Bookmarks whose record is no longer visible are skipped and not counted.
    if (!rows_.gotoBookmark(mark)) continue;
    editCurrent(change);
    ++changed;
  }
  return changed;
}

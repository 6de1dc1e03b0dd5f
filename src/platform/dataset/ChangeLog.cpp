// The change log of a client data set: every posted insert, edit and delete stays pending (with the
// record's original values) until it is merged into the data or undone.
#include "platform/dataset/ClientDataSet.h"

using Status = DataSetRecord::Status;

// Counts only pending changes. Discarded records (inserted and then removed, or removed while
// logging was off) are not counted.
int ClientDataSet::changeCount() const {
  int n = 0;
  for (const DataSetRecord& r : records_)
    if (r.status == Status::Modified || r.status == Status::Inserted || r.status == Status::Deleted) ++n;
  return n;
}

UpdateStatus ClientDataSet::updateStatus() const {
  // While inserting, the unposted buffer counts as Inserted, even though no stored record exists
  // for it yet.
  if (state_ == State::Insert) return UpdateStatus::Inserted;
  const DataSetRecord* r = currentRecord();
  if (!r) return UpdateStatus::Unmodified;
  switch (r->status) {
    case Status::Modified: return UpdateStatus::Modified;
    case Status::Inserted: return UpdateStatus::Inserted;
    case Status::Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
  }
}

void ClientDataSet::mergeChangeLog() {
  checkBrowseMode();
  // The bookmark is a record id. Ids survive the rebuild below, so the cursor can go back to the
  // same record afterwards.
  const qint64 current = bookmark();
  bool removed = false;
  for (const DataSetRecord& r : records_)
    if (r.status == Status::Deleted || r.status == Status::Discarded) removed = true;
  if (!removed) {
    // Nothing leaves the storage: positions in the view stay valid.
    for (DataSetRecord& r : records_) {
      r.status = Status::Unchanged;
      r.original.reset();
    }
    return;
  }
  // Deleted and Discarded records leave storage here. That shifts the storage indexes held in
  // view_, so the view must be rebuilt rather than patched.
  ChangeNotice notice(this);
  std::vector<DataSetRecord> kept;
  kept.reserve(records_.size());
  for (DataSetRecord& r : records_) {
    if (r.status == Status::Deleted || r.status == Status::Discarded) continue;
    r.status = Status::Unchanged;
    r.original.reset();
    kept.push_back(std::move(r));
  }
  records_ = std::move(kept);
  rebuildView();
  // Position 0 is the fallback when there was no current record (bookmark 0) or it is no longer
  // visible.
  setCursor(0);
  if (current != 0) gotoBookmark(current);
}

void ClientDataSet::cancelUpdates() {
  requireActive();
  // An open edit is cancelled, not posted, so its values never reach the log.
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  ChangeNotice notice(this);
  std::vector<DataSetRecord> kept;
  kept.reserve(records_.size());
  for (DataSetRecord& r : records_) {
    // Pending inserts vanish. Modified records get their original values back, and deleted records
    // become visible again.
    if (r.status == Status::Inserted || r.status == Status::Discarded) continue;
    if (r.original) r.values = std::move(*r.original);
    r.original.reset();
    r.status = Status::Unchanged;
    kept.push_back(std::move(r));
  }
  records_ = std::move(kept);
  rebuildView();
  setCursor(0);
}

void ClientDataSet::revertRecord() {
  requireActive();
  if (state_ == State::Edit || state_ == State::Insert) {
    cancel();
    return;
  }
  DataSetRecord* r = currentRecord();
  // There is nothing to undo on an empty view or on an unchanged record.
  if (!r || r->status == Status::Unchanged) return;
  ChangeNotice notice(this);
  if (r->status == Status::Inserted) {
    // Marking the record Discarded, instead of erasing it, keeps storage indexes stable;
    // rebuildView then leaves it out of sight.
    r->status = Status::Discarded;
  } else {
    if (r->original) r->values = std::move(*r->original);
    r->original.reset();
    r->status = Status::Unchanged;
  }
  // The cursor keeps its position number, clamped by setCursor, not its record: after a reverted
  // insert it shows the following row.
  const int at = pos_;
  rebuildView();
  setCursor(at);
}

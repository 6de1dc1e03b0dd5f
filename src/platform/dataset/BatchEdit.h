#pragma once
#include <QList>
#include <functional>

#include "platform/dataset/ClientDataSet.h"

// Many rows of a data set changed at once with its grids held still. However the batch ends (also by an
// exception part-way), an edit left open is cancelled, the cursor goes where the caller asked and the
// grids are released again; the rows already posted keep their changes.
class BatchEdit {
 public:
  enum class Afterwards { FirstRow, StayPut };

  explicit BatchEdit(ClientDataSet& rows, Afterwards afterwards = Afterwards::FirstRow);
  ~BatchEdit();
  BatchEdit(const BatchEdit&) = delete;
  BatchEdit& operator=(const BatchEdit&) = delete;

  // Edits the current row with `change` and posts it.
  void editCurrent(const std::function<void(ClientDataSet&)>& change);
  // The same for every row of `bookmarks` still visible; returns how many were changed.
  int editEach(const QList<qint64>& bookmarks, const std::function<void(ClientDataSet&)>& change);

 private:
  ClientDataSet& rows_;
  Afterwards afterwards_;
};

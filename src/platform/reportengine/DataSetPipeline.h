#pragma once
#include <QPointer>
#include <memory>

#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/Pipeline.h"

namespace report {

// A client data set as a report pipeline: its visible records (its filter applied) in its current
// order, read without moving its cursor. The data set stays its owner's; once it is destroyed the
// pipeline has no rows.
class DataSetPipeline : public Pipeline {
 public:
  explicit DataSetPipeline(const ClientDataSet& dataSet, QString name = {});

  QString name() const override;
  QStringList fieldNames() const override;
  int rowCount() const override;
  QVariant value(int row, int field) const override;
  using Pipeline::value;

 private:
  QPointer<const ClientDataSet> dataSet_;
  QString name_;
};

// The pipeline is named after the data set unless a name is given.
std::shared_ptr<DataSetPipeline> makeDataSetPipeline(const ClientDataSet& dataSet, const QString& name = {});

}  // namespace report

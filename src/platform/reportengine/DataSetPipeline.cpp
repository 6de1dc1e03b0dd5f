/*
 * Forwards each Pipeline call to a ClientDataSet held through a QPointer. Once the data set is
 * destroyed, the pipeline has no fields or rows and every value is null, and an inactive data set
 * counts zero rows. The name is fixed at construction.
 */
#include "platform/reportengine/DataSetPipeline.h"

namespace report {

DataSetPipeline::DataSetPipeline(const ClientDataSet& dataSet, QString name)
    : dataSet_(&dataSet), name_(name.isEmpty() ? dataSet.name() : std::move(name)) {}

QString DataSetPipeline::name() const { return name_; }

QStringList DataSetPipeline::fieldNames() const { return dataSet_ ? dataSet_->fieldNames() : QStringList(); }

int DataSetPipeline::rowCount() const { return dataSet_ && dataSet_->isActive() ? dataSet_->recordCount() : 0; }

QVariant DataSetPipeline::value(int row, int field) const { return dataSet_ ? dataSet_->valueAt(row, field) : QVariant(); }

std::shared_ptr<DataSetPipeline> makeDataSetPipeline(const ClientDataSet& dataSet, const QString& name) {
  return std::make_shared<DataSetPipeline>(dataSet, name);
}

}  // namespace report

/*
 * Ties the kTypeDataSet id to CDataSet::classInfo in the shared class registry.
 */
#include "datasets/DatasetClasses.h"

#include "core/Named.h"
#include "datasets/DataSet.h"

void RegisterDatasetClasses() {
    ClassRegistry::Instance().RegisterType(kTypeDataSet, CDataSet::classInfo);
}

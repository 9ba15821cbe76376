/*
 * Registers the generator's class info under its own type id, then the class infos of the wave
 * base, the record buffer and the signal waves; a wave class absent from the list is not
 * registered here.
 */
#include "measure/MeasureClasses.h"

#include "core/Named.h"
#include "measure/Generator.h"
#include "measure/MMInputWave.h"
#include "measure/Signals.h"
#include "platform/Object.h"

void RegisterMeasureClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.RegisterType(kTypeGenerator, CGenerator::classInfo);
    for (const ClassInfo* info :
         {&CMMWave::classInfo, &CMMInputWave::classInfo, &CMMSineWave::classInfo, &CMMSquareWave::classInfo,
          &CMMPulseWave::classInfo, &CMMNoiseWave::classInfo, &CMMSweepWave::classInfo, &CMMTonesWave::classInfo,
          &CMMMlsWave::classInfo, &CMMSawtoothWave::classInfo, &CMMWarbleWave::classInfo,
          &CMMUserDefWave::classInfo})
        r.Register(*info);
}

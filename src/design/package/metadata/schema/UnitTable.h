#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace zel::data {

/// The unit names of quantities 1 to 68, each list by index from 1. Stored documents hold these names byte for byte,
/// trailing commas and blanks included, and stored records their positions: only ever append.
inline constexpr std::array<std::string_view, 68> kUnitNamesByQuantity{
    // 1
    "Unitless",
    // 2
    "Meter|YottaMeter|ZettaMeter|ExaMeter|PetaMeter|TeraMeter|GigaMeter|MegaMeter|KiloMeter|HectoMeter|DecaMeter|"
    "DeciMeter|CentiMeter|MilliMeter|MicroMeter|NanoMeter|PicoMeter|FemtoMeter|AttoMeter|ZeptoMeter|YoctoMeter|"
    "Inch|Foot|Foot_Ben|Foot_Clarke_Cape|Foot_Indian|Foot_Sear|Foot_US_Survey|Yard|Chain|Chain_Engineer|Furlong|"
    "Mile|GeographicalMile|Mile_US_Survey|Mile_Nautical_Int|Mile_Statute|Mile_Nautical_UK|Micron|MicroInch|"
    "Angstrom|AstronomicalUnit|Cable|Cubit|Fathom|Hand|LightYear|Span|Span_Cloth|Parsec|LeagueNautical|"
    "LeagueStatute|Mil|Mil_SwedenNorway|Link|Link_RamsdenEngineer|Pace|Palm|Rod|Rope|Skein|Caliber|SurveyInch|"
    "SurveyYard|SurveyRod|Bolt",
    // 3
    "SquareMeter|SquareInch|SquareFoot|SquareYard|Acre|Section|Township|Hectare|SquareKilometer|SquareMile|"
    "SquareCentimeter|SquareMillimeter|CircularMil|KiloCircularMil|Are|Barn|Centare|SquareAngstrom|SquareBolt|"
    "SquareCable|SquareCaliber|SquareCubit|SquareDecimeter|SquareFathom|SquareFurlong|SquareGigameter|SquareHand|"
    "SquareLeagueNautical|SquareLeagueStatute|SquareLightYear|SquareLink|SquareMicron|SquareMileNautical_UK|"
    "SquareMileStatute|SquareMillimicron|SquarePace|SquarePalm|SquareParsec|SquarePerch|SquareRope|SquareSkein|"
    "SquareSpan|SquareSurveyFoot|SquareChain|SquareMil|SquareAstronomicalUnit|SurveyAcre|SquareSurveyYard|Board|"
    "Cord",
    // 4
    "Liter|CubicCentimeter|Tablespoon|Tablespoon_Canadian|Tablespoon_US|FluidOunce_Imp|FluidOunce_US|Cup|"
    "Cup_Canadian|Cup_US|Quart_Imp|Quart_US_fluid|Quart_US_dry|Gallon_Imp|Gallon_US_fluid|Gallon_US_dry|"
    "BeerGallon|Bushel_Imp|Bushel_US_dryLevel|Bushel_US_dryHeaped|Centiliter|CubicFoot|CubicInch|CubicMeter|"
    "CubicYard|FluidDram|Microliter|Milliliter|Pint_Imp|Pint_US_fluid|Pint_US_dry|Teaspoon|Teaspoon_Canadian|"
    "Teaspoon_US|Teaspoon_Imp|CubicMillimeter|Barrel_Imp|Barrel_petroleum|Barrel_US_dry|Barrel_US_fluid|"
    "Board_foot|Decistere|Dekaliter|Dekastere|Dram|Firkin|CubicAngstrom|CubicAstronomicalUnit|CubicBolt|"
    "CubicCable|CubicCaliber|CubicChain|CubicCubit|CubicFathom|CubicFurlong|CubicGigameter|CubicHand|"
    "CubicHectometer|CubicLeagueNautical|CubicLeagueStatute|CubicLightYear|CubicLink|CubicMil|"
    "CubicMileNauticalUK|CubicMile|CubicMileNauticalInt|CubicMileStatute|CubicMillimicron|CubicPace|CubicPalm|"
    "CubicParsec|CubicPerch|CubicRope|CubicSkein|CubicSpan|CubicSurveyFoot|CubicDecimeter|Tun|Peck|Peck_US_dry|"
    "Peck_Imp|Minim_Imp|Minim_US|Kiloliter|Hogshead_US|Hogshead_Imp|Gill_Imp|Gill_US|CubicSurveyYard|CordFoot|"
    "CordFirewood|RegisterTon|AcreFoot|AcreInch",
    // 5
    "Kilogram|Gram|YottaGram|ZettaGram|ExaGram|PetaGram|TeraGram|GigaGram|MegaGram|HectoGram|DecaGram|DeciGram|"
    "CentiGram|MilliGram|MicroGram|NanoGram|PicoGram|FemtoGram|AttoGram|ZeptoGram|YoctoGram|Pound|"
    "Pound_Avoirdupois|Pound_Troy|Ounce_Avoirdupois|Ounce_Troy|Stone|ShortTon|LongTon|Carat|Carat_Metric|"
    "Dram_Avoidupois|Dram_Troy|Pennyweight|Tael|Tola|Hundredweight_Long|Hundredweight_Short|Grain|PearlGrain|"
    "Dalton|Kilodalton",
    // 6
    "KilogramPerMeter|PoundPerFoot",
    // 7
    "Mole|YottaMole|ZettaMole|ExaMole|PetaMole|TeraMole|GigaMole|MegaMole|KiloMole|HectoMole|DecaMole|DeciMole|"
    "CentiMole|MilliMole|MicroMole|NanoMole|PicoMole|FemtoMole|AttoMole|ZeptoMole|YoctoMole",
    // 8
    "Radian|Degree|Milliradian|Grad|AngularMil_Nato|AngularMil_Sweden|AngularMil_Ussr|AngleMinute|AngleSecond|"
    "Milliarcsecond",
    // 9
    "Steradian",
    // 10
    "GramPerSquareMeter|GramPerSquareInch",
    // 11
    "NanogramPerLiter|NanogramPerDeciliter|NanogramPerMilliliter|NanogramPerMicroliter",
    // 12
    "PartPerMillion|PartPerBillion",
    // 13
    "Ampere|YottaAmpere|ZettaAmpere|ExaAmpere|PetaAmpere|TeraAmpere|GigaAmpere|MegaAmpere|KiloAmpere|HectoAmpere|"
    "DecaAmpere|DeciAmpere|CentiAmpere|MilliAmpere|MicroAmpere|NanoAmpere|PicoAmpere|FemtoAmpere|AttoAmpere|"
    "ZeptoAmpere|YoctoAmpere",
    // 14
    "Coulomb|AmpereHour|MilliampereHour|Faraday",
    // 15
    "Farad|YottaFarad|ZettaFarad|ExaFarad|PetaFarad|TeraFarad|GigaFarad|MegaFarad|KiloFarad|HectoFarad|DecaFarad|"
    "DeciFarad|CentiFarad|MilliFarad|MicroFarad|NanoFarad|PicoFarad|FemtoFarad|AttoFarad|ZeptoFarad|YoctoFarad|"
    "KilopicoFarad",
    // 16
    "Baud|BitPerSecond|BytePerSecond|Kilobaud|KilobitsPerSecond|KilobytesPerSecond|Megabaud|MegabitPerSec|"
    "MegabytePerSecond",
    // 17
    "KilogramPerCubicMeter|KilogramPerLiter|GramPerLiter|MicrogramPerMilliliter|MilligramPerMilliliter|"
    "PoundPerGallon|OuncePerGallon,   |PoundPerCubicFoot|PoundPerCubicInch",
    // 18
    "NewtonPerCubicMeter|KilonewtonPerCubicMeter,   |PoundForcePerCubicFoot|KipPerCubicInch|KipPerCubicFoot",
    // 19
    "Joule|Calorie|Kilocalorie|BritishThermalUnit_Thermochemical|BritishThermalUnit_ISO|BritishThermalUnit_63F|"
    "BritishThermalUnit_60F|BritishThermalUnit_59F|BritishThermalUnit_INT|BritishThermalUnit_Mean|"
    "BritishThermalUnit_39F|KiloElectronVolt|MegaElectronVolt|Electronvolt|Erg|KilowattHour|KilowattMinute|"
    "KilowattSecond|Therm_US|NewtonMeter|DecanewtonMeter|KilonewtonMeter|MeganewtonMeter|KilogramForceMeter|"
    "KilogramForceFoot|TonForceFoot|TonForceMeter|FootKilopound|FootPoundForce|Calorie_20C|"
    "Calorie_Thermochemical|Calorie_15C|Calorie_mean|Calorie_3p98C|Therm_EC",
    // 20
    "CubicMeterPerSecond|LiterPerSecond,              |LiterPerMinute|LiterPerHour|GallonPerSecond|"
    "GallonPerMinute|GallonPerHour|GallonPerDay|MilliliterPerMinute|CubicCentimeterPerMin|CubicFootPerHour|"
    "CubicFootPerMinute|CubicFootPerSecond|CubicInchPerMinute|CubicMeterPerHour|CubicMeterPerMinute|"
    "CubicCentimeterPerSecond|CubicCentimeterPerHour|UsGallonPerHour|UsGallonPerSecond|ImpGallonPerDay|"
    "ImpGallonPerHour|ImpGallonPerMinute|ImpGallonPerSecond|ImpMillionGallonPerDay|LiterPerDay|"
    "MillionLiterPerDay|UsGallonPerDay|UsMillionGallonPerDay|CubicFootPerDay|CubicMeterPerDay|CubicYardPerMinute|"
    "AcreFootPerDay|AcreFootPerHour|AcreFootPerMinute|AcreInchPerHour|AcreInchPerMinute|CubicSurveyFootPerSecond",
    // 21
    "KilogramPerSecond|KilogramPerMinute|KilogramPerHour|GramPerSecond|GramPerMinute|GramPerHour|PoundPerSecond|"
    "PoundPerMinute|PoundPerHour",
    // 22
    "PintPerStroke|QuartPerStroke",
    // 23
    "Newton|YottaNewton|ZettaNewton|ExaNewton|PetaNewton|TeraNewton|GigaNewton|MegaNewton|KiloNewton|HectoNewton|"
    "DecaNewton|DeciNewton|CentiNewton|MilliNewton|MicroNewton|NanoNewton|PicoNewton|FemtoNewton|AttoNewton|"
    "ZeptoNewton|YoctoNewton|Kilopound|KilogramForce|PoundForce|Kip|TonForce|Dyne|Lbforce|Ounceforce",
    // 24
    "NewtonPerMeter|KilopoundPerFoot|KilogramForcePerMeter|TonForcePerMeter|PoundForcePerFoot,   |"
    "DecanewtonPerMeter|KilonewtonPerMeter|MeganewtonPerMeter|KipPerFoot|KipPerInch",
    // 25
    "Hertz|Kilohertz|Megahertz|Gigahertz|Terahertz|CyclePerSecond|RevolutionPerMinute|FlashPerSecond|"
    "FlashPerMinute",
    // 26
    "Henry|NanoHenry|MicroHenry|MilliHenry",
    // 27
    "Gauss|Milligauss|Tesla|Gamma",
    // 28
    "Weber|Maxwell",
    // 29
    "Watt|Horsepower_Metric|Horsepower_European_Electrical|Horsepower_Imperial_Mechanical|"
    "Horsepower_Imperial_Electrical|KilocaloriePerHour|Kilowatt|Megawatt|Microwatt|VoltAmpere|MillivoltAmpere|"
    "KilovoltAmpere|MegavoltAmpere|Milliwatt|KilogramForceMeterPerSecond|FootPoundForcePerSecond|"
    "IntlCaloriePerSecond|IntlKilocaloriePerSecond|IntlBritishThermalUnitPerSecond|IntlBritishThermalUnitPerHour|"
    "IntlMillionBritishThermalUnitPerHour|IntlThousandBritishThermalUnitPerHour|TonOfRefrigeration",
    // 30
    "WattPerCubicMeter|WattPerCubicFoot|BritishThermalUnitsPerHourCubicFoot",
    // 31
    "WattPerKilogram",
    // 32
    "WattPerSquareMeter|KilowattPerSquareMeter|KilowattPerSquareFoot,   |WattPerSquareFoot|"
    "BritishThermalUnitsPerHourSquareFoot",
    // 33
    "Bar|Bar_Absolute|Bar_Gauge|InchOfMercury|InchOfWater|Kilobar|KilogramPerSquareCentimeter|Kilopascal|"
    "KilopoundPerSquareInch|MegaPascal|Millibar|MillimeterOfMercury|MilliPascal|Pascal|PoundPerSqInch_Atmosphere|"
    "PoundPerSqInch_Gauge|PoundPerSquareFoot|PoundPerSquareInch|Atmosphere_Standard|Atmosphere_Metric|Torr|"
    "NewtonPerSquareMillimeter|NewtonPerSquareMeter|DecanewtonPerSquareMillimeter|DecanewtonPerSquareMeter|"
    "KilonewtonPerSquareMeter|MeganewtonPerSquareMeter|KilopoundPerSquareFoot|KilogramForcePerSquareMillimeter|"
    "KilogramForcePerSquareCentimeter|KilogramForcePerSquareMeter|TonForcePerSquareCentimeter|"
    "TonForcePerSquareMeter|TonForcePerSquareFoot|PoundForcePerSquareInch|FootOfWater|KipPerSquareInch|"
    "KipPerSquareFoot|PoundForcePerSquareFoot",
    // 34
    "MeterPerNewton|MeterPerKilonewton,   |FootPerKip",
    // 35
    "SquareMeterPerNewton|SquareMeterPerKilonewton,   |SquareFootPerKip",
    // 36
    "CubicMeterPerNewton|CubicMeterPerKilonewton|CubicFootPerKip",
    // 37
    "NewtonMeterPerMeter|DecanewtonMeterPerMeter|KilonewtonMeterPerMeter|MeganewtonMeterPerMeter|KipFootPerFoot|"
    "KilogramForceMeterPerMeter|TonForceMeterPerMeter|PoundForceFootPerFoot",
    // 38
    "Ohm|Kiloohm|Gigaohm|Megohm|Microohm|Milliohm",
    // 39
    "Siemens|Mho",
    // 40
    "MeterPerSecond|MillimeterPerSecond|CentimeterPerSecond|MeterPerMinute|InchPerSecond|FootPerSecond|"
    "InchPerMinute|FootPerMinute|KilometerPerHour|MilePerHour|CentimeterPerMinute|FootPerHour|InchPerHour|"
    "KilometerPerMinute|KilometerPerSecond|Knot|Knot_UK|MeterPerHour|MilePerMinute|MilePerSecond|"
    "SurveyMilePerHour|SurveyFootPerSecond",
    // 41
    "Byte|Bit|Kilobyte|Megabyte|Gigabyte|Terabyte|Kibibyte|Mebibyte|Gibibyte|Tebibyte|Kilobit|Megabit|Gigabit|"
    "Petabyte|Pebibyte|Exabyte|Exbibyte|Zettabyte|Zebibyte|Yottabyte|Yobibyte",
    // 42
    "DegreeKelvin|DegreeCelsius|DegreeFahrenheit|Rankine",
    // 43
    "DegreeCelsiusPerMinute|DegreeFahrenheitPerMinute",
    // 44
    "Second|YottaSecond|ZettaSecond|ExaSecond|PetaSecond|TeraSecond|GigaSecond|MegaSecond|KiloSecond|HectoSecond|"
    "DecaSecond|DeciSecond|CentiSecond|MilliSecond|MicroSecond|NanoSecond|PicoSecond|FemtoSecond|AttoSecond|"
    "ZeptoSecond|YoctoSecond|Minute|Hour|Day|Week|Fortnight|Month|Month_Hollow|Month_Full|Year|Year_Gregorian|"
    "Year_Julian|SiderealYear|TropicalYear|Annum|Decade|Century|Century_Julian|Millenium|Millenium_Gregorian|"
    "Millenium_Julian",
    // 45
    "NewtonMeter_Torque|NewtonCentimeter_Torque|NewtonDecameter_Torque|FootPound_Torque|InchPound_Torque|"
    "MeterKilogram_Torque|CentimeterKilogram_Torque|InchOunce_Torque|GramCentimeter_Torque|"
    "DecanewtonMeter_Torque|KilonewtonMeter_Torque|MeganewtonMeter_Torque|KipFoot_Torque|"
    "KilogramForceMeter_Torque|TonForceMeter_Torque|PoundForceFoot_Torque",
    // 46
    "Poise|Centipoise|PascalSecond|PoundMassPerFootSecond|PoundsMassPerFootHour",
    // 47
    "Stokes|Centistokes",
    // 48
    "MeterPerSecondSquared|FootPerSecondSquared,   |SurveyFootPerSecondSquared",
    // 49
    "Volt|Kilovolt|Microvolt|Millivolt",
    // 50
    "Volt_ElectricPotential|Abvolt|Statvolt",
    // 51
    "Candela|LumenPerSteradian|Candlepower",
    // 52
    "Lux_I|Footcandle",
    // 53
    "LumenSecond|Talbots",
    // 54
    "LuminousPower|Lumen",
    // 55
    "CandelasPerSquareMeter|Footlambert|CandelaPerSquareFoot",
    // 56
    "Lux_LE",
    // 57
    "LumenPerWatt",
    // 58
    "PascalPerMeter|InchOfWaterPer100Foot|FootOfWaterPer100Foot|InchOfMercuryPer100Foot|"
    "MillimeterOfMercuryPer100Foot",
    // 59
    "NewtonMeterPerDegree|KipFootPerDegree|KilonewtonMeterPerDegree",
    // 60
    "NewtonMeterPerDegreePerMeter|KipFootPerDegreePerFoot,   |KilonewtonMeterPerDegreePerMeter",
    // 61
    "WattPerSquareMeterKelvin|BritishThermalUnitPerHourSquareFootFahrenheit",
    // 62
    "CubicMeterPerSecondSqureMeter|CubicFootPerMinuteSquareFoot|LiterPerSecondSquareMeter",
    // 63
    "CubicMeterPerSecondCubicMeter|CubicFootPerMinuteCubicFoot,   |LiterPerSecondCubicMeter",
    // 64
    "CubicMeterPerSecondWatt|CubicFootPerMinuteTonOfRefrigeration|LiterPerSecondKilowatt",
    // 65
    "SquareMeterPerWatt|SquareFootPerTonOfRefrigeration|SquareMeterPerKilowatt|"
    "SquareFootPerThousandBritishThermalUnitsPerHour",
    // 66
    "SquareSecondPerMeterKilogram|InvKilonewton|InvKip",
    // 67
    "InvFahrenheit|InvCelsius,",
    // 68
    "Oersted|AmperePerMeter",
};

/// Second names, each with the unit it stands for. They are read but never written.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kUnitAliases{{
    {"Quart", "Quart_US_fluid"},
    {"Gallon", "Gallon_US_fluid"},
    {"Stere", "CubicMeter"},
    {"Pint", "Pint_US_fluid"},
    {"Arcminute", "AngleMinute"},
    {"Arcsecond", "AngleSecond"},
    {"Nit", "CandelasPerSquareMeter"},
}};

} // namespace zel::data

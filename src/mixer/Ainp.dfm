object frmAnalogInp: TfrmAnalogInp
  Left = 590
  Top = 120
  Width = 348
  Height = 491
  Caption = 'Orvano Analog Inputs'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object grpInput: TPanel
    Left = 0
    Top = 0
    Width = 340
    Height = 414
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object pnSpaceLeft: TPanel
      Left = 0
      Top = 0
      Width = 7
      Height = 414
      Align = alLeft
      BevelOuter = bvNone
    end
    object pnSpaceRight: TPanel
      Left = 333
      Top = 0
      Width = 7
      Height = 414
      Align = alRight
      BevelOuter = bvNone
    end
    object ScrollBox: TScrollBox
      Left = 7
      Top = 0
      Width = 326
      Height = 414
      HorzScrollBar.Increment = 80
      HorzScrollBar.Tracking = True
      Align = alClient
      BorderStyle = bsNone
      TabOrder = 0
      object pnMeters: TPanel
        Left = 6
        Top = 9
        Width = 315
        Height = 185
        BevelOuter = bvNone
        TabOrder = 0
        object pnMeter12: TPanel
          Left = 0
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          TabOrder = 0
          object LevelMeter1: TLevelMeter
            Tag = 0
            Left = 6
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
          object LevelMeter2: TLevelMeter
            Tag = 1
            Left = 28
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
        end
        object Panel1: TPanel
          Left = 80
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          TabOrder = 1
          object LevelMeter3: TLevelMeter
            Tag = 2
            Left = 6
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
          object LevelMeter4: TLevelMeter
            Tag = 3
            Left = 28
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
        end
        object Panel2: TPanel
          Left = 160
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          TabOrder = 2
          object LevelMeter5: TLevelMeter
            Tag = 4
            Left = 6
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
          object LevelMeter6: TLevelMeter
            Tag = 5
            Left = 28
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
        end
        object Panel3: TPanel
          Left = 240
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          TabOrder = 3
          object LevelMeter7: TLevelMeter
            Tag = 6
            Left = 6
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
          object LevelMeter8: TLevelMeter
            Tag = 7
            Left = 28
            Top = 6
            Width = 19
            Height = 163
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerInterval = 40
            LevelMaxHold = 3000
            TimerEnable = False
          end
        end
        object Label1: TLabel
          Left = 55
          Top = 0
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label2: TLabel
          Left = 55
          Top = 27
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-5'
        end
        object Label3: TLabel
          Left = 55
          Top = 54
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label4: TLabel
          Left = 55
          Top = 100
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label5: TLabel
          Left = 55
          Top = 134
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label6: TLabel
          Left = 55
          Top = 150
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label7: TLabel
          Left = 55
          Top = 161
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-60'
        end
        object Label8: TLabel
          Left = 55
          Top = 172
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label9: TLabel
          Left = 135
          Top = 0
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label10: TLabel
          Left = 135
          Top = 27
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-5'
        end
        object Label11: TLabel
          Left = 135
          Top = 54
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label12: TLabel
          Left = 135
          Top = 100
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label13: TLabel
          Left = 135
          Top = 134
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label14: TLabel
          Left = 135
          Top = 150
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label15: TLabel
          Left = 135
          Top = 161
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-60'
        end
        object Label16: TLabel
          Left = 135
          Top = 172
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label17: TLabel
          Left = 215
          Top = 0
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label18: TLabel
          Left = 215
          Top = 27
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-5'
        end
        object Label19: TLabel
          Left = 215
          Top = 54
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label20: TLabel
          Left = 215
          Top = 100
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label21: TLabel
          Left = 215
          Top = 134
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label22: TLabel
          Left = 215
          Top = 150
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label23: TLabel
          Left = 215
          Top = 161
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-60'
        end
        object Label24: TLabel
          Left = 215
          Top = 172
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label25: TLabel
          Left = 295
          Top = 0
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label26: TLabel
          Left = 295
          Top = 27
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-5'
        end
        object Label27: TLabel
          Left = 295
          Top = 54
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label28: TLabel
          Left = 295
          Top = 100
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label29: TLabel
          Left = 295
          Top = 134
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label30: TLabel
          Left = 295
          Top = 150
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label31: TLabel
          Left = 295
          Top = 161
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-60'
        end
        object Label32: TLabel
          Left = 295
          Top = 172
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
      end
      object pnSliders: TPanel
        Left = 6
        Top = 194
        Width = 315
        Height = 180
        BevelOuter = bvNone
        TabOrder = 1
        object pnSlider12: TPanel
          Left = 0
          Top = 0
          Width = 53
          Height = 179
          BevelOuter = bvLowered
          TabOrder = 0
          object Bevel1: TBevel
            Left = 13
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Bevel2: TBevel
            Left = 30
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Slider0: TSlider
            Left = 12
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 0
            TabOrder = 0
            OnChange = SliderChange
          end
          object Slider1: TSlider
            Left = 36
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 1
            TabOrder = 1
            OnChange = SliderChange
          end
          object btnMuteOut1: TSpeedButton
            Tag = 0
            Left = 4
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 1
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 2
            OnClick = btnMuteClick
          end
          object btnMuteOut2: TSpeedButton
            Tag = 1
            Left = 28
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 2
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 3
            OnClick = btnMuteClick
          end
          object chkLink12: TCheckBox
            Tag = -1
            Left = 19
            Top = 157
            Width = 15
            Height = 17
            Checked = True
            State = cbChecked
            TabOrder = 4
            OnClick = chkLinkClick
          end
        end
        object Panel4: TPanel
          Left = 80
          Top = 0
          Width = 53
          Height = 179
          BevelOuter = bvLowered
          TabOrder = 1
          object Bevel3: TBevel
            Left = 13
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Bevel4: TBevel
            Left = 30
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Slider2: TSlider
            Left = 12
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 2
            TabOrder = 0
            OnChange = SliderChange
          end
          object Slider3: TSlider
            Left = 36
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 3
            TabOrder = 1
            OnChange = SliderChange
          end
          object SpeedButton1: TSpeedButton
            Tag = 2
            Left = 4
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 1
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 2
            OnClick = btnMuteClick
          end
          object SpeedButton2: TSpeedButton
            Tag = 3
            Left = 28
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 2
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 3
            OnClick = btnMuteClick
          end
          object chkLink34: TCheckBox
            Tag = -1
            Left = 19
            Top = 157
            Width = 15
            Height = 17
            Checked = True
            State = cbChecked
            TabOrder = 4
            OnClick = chkLinkClick
          end
        end
        object Panel5: TPanel
          Left = 160
          Top = 0
          Width = 53
          Height = 179
          BevelOuter = bvLowered
          TabOrder = 2
          object Bevel5: TBevel
            Left = 13
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Bevel6: TBevel
            Left = 30
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Slider4: TSlider
            Left = 12
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 4
            TabOrder = 0
            OnChange = SliderChange
          end
          object Slider5: TSlider
            Left = 36
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 5
            TabOrder = 1
            OnChange = SliderChange
          end
          object SpeedButton3: TSpeedButton
            Tag = 4
            Left = 4
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 1
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 2
            OnClick = btnMuteClick
          end
          object SpeedButton4: TSpeedButton
            Tag = 5
            Left = 28
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 2
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 3
            OnClick = btnMuteClick
          end
          object chkLink56: TCheckBox
            Tag = -1
            Left = 19
            Top = 157
            Width = 15
            Height = 17
            Checked = True
            State = cbChecked
            TabOrder = 4
            OnClick = chkLinkClick
          end
        end
        object Panel6: TPanel
          Left = 240
          Top = 0
          Width = 53
          Height = 179
          BevelOuter = bvLowered
          TabOrder = 3
          object Bevel7: TBevel
            Left = 13
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Bevel8: TBevel
            Left = 30
            Top = 146
            Width = 9
            Height = 20
            Shape = bsFrame
          end
          object Slider6: TSlider
            Left = 12
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 6
            TabOrder = 0
            OnChange = SliderChange
          end
          object Slider7: TSlider
            Left = 36
            Top = 12
            Height = 112
            Min = 31
            Max = 164
            Position = 31
            MoveRestriction = 6
            Number = 7
            TabOrder = 1
            OnChange = SliderChange
          end
          object SpeedButton5: TSpeedButton
            Tag = 6
            Left = 4
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 1
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 2
            OnClick = btnMuteClick
          end
          object SpeedButton6: TSpeedButton
            Tag = 7
            Left = 28
            Top = 134
            Width = 20
            Height = 16
            GroupIndex = 2
            AllowAllUp = True
            Caption = 'M'
            TabOrder = 3
            OnClick = btnMuteClick
          end
          object chkLink78: TCheckBox
            Tag = -1
            Left = 19
            Top = 157
            Width = 15
            Height = 17
            Checked = True
            State = cbChecked
            TabOrder = 4
            OnClick = chkLinkClick
          end
        end
        object Label33: TLabel
          Left = 55
          Top = 11
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+18'
        end
        object Label34: TLabel
          Left = 55
          Top = 23
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+10'
        end
        object Label35: TLabel
          Left = 55
          Top = 38
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label36: TLabel
          Left = 55
          Top = 53
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label37: TLabel
          Left = 55
          Top = 68
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label38: TLabel
          Left = 55
          Top = 83
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label39: TLabel
          Left = 55
          Top = 98
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label40: TLabel
          Left = 55
          Top = 118
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label41: TLabel
          Left = 135
          Top = 11
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+18'
        end
        object Label42: TLabel
          Left = 135
          Top = 23
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+10'
        end
        object Label43: TLabel
          Left = 135
          Top = 38
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label44: TLabel
          Left = 135
          Top = 53
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label45: TLabel
          Left = 135
          Top = 68
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label46: TLabel
          Left = 135
          Top = 83
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label47: TLabel
          Left = 135
          Top = 98
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label48: TLabel
          Left = 135
          Top = 118
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label49: TLabel
          Left = 215
          Top = 11
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+18'
        end
        object Label50: TLabel
          Left = 215
          Top = 23
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+10'
        end
        object Label51: TLabel
          Left = 215
          Top = 38
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label52: TLabel
          Left = 215
          Top = 53
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label53: TLabel
          Left = 215
          Top = 68
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label54: TLabel
          Left = 215
          Top = 83
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label55: TLabel
          Left = 215
          Top = 98
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label56: TLabel
          Left = 215
          Top = 118
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
        object Label57: TLabel
          Left = 295
          Top = 11
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+18'
        end
        object Label58: TLabel
          Left = 295
          Top = 23
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '+10'
        end
        object Label59: TLabel
          Left = 295
          Top = 38
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '0'
        end
        object Label60: TLabel
          Left = 295
          Top = 53
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-10'
        end
        object Label61: TLabel
          Left = 295
          Top = 68
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-20'
        end
        object Label62: TLabel
          Left = 295
          Top = 83
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-30'
        end
        object Label63: TLabel
          Left = 295
          Top = 98
          Width = 20
          Height = 13
          AutoSize = False
          Caption = '-40'
        end
        object Label64: TLabel
          Left = 295
          Top = 118
          Width = 20
          Height = 13
          AutoSize = False
          Caption = 'dB'
        end
      end
      object pnNumbers: TPanel
        Left = 6
        Top = 374
        Width = 315
        Height = 20
        BevelOuter = bvNone
        TabOrder = 2
        object lbChannel1: TLabel
          Tag = 1
          Left = 4
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '1'
        end
        object lbChannel2: TLabel
          Tag = 2
          Left = 28
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '2'
        end
        object lbChannel3: TLabel
          Tag = 3
          Left = 84
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '3'
        end
        object lbChannel4: TLabel
          Tag = 4
          Left = 108
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '4'
        end
        object lbChannel5: TLabel
          Tag = 5
          Left = 164
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '5'
        end
        object lbChannel6: TLabel
          Tag = 6
          Left = 188
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '6'
        end
        object lbChannel7: TLabel
          Tag = 7
          Left = 244
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '7'
        end
        object lbChannel8: TLabel
          Tag = 8
          Left = 268
          Top = 3
          Width = 20
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '8'
        end
      end
    end
  end
  object pnChecks: TPanel
    Tag = -1
    Left = 0
    Top = 414
    Width = 340
    Height = 50
    Align = alClient
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 1
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 8
      Width = 97
      Height = 17
      Caption = '&Level Meter'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkPeakMeterClick
      CaptionEnglish = '&Level Meter'
      CaptionGerman = '&Level Meter'
    end
    object chkGainSlider: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 28
      Width = 97
      Height = 17
      Caption = '&Fader'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = chkGainSliderClick
      CaptionEnglish = '&Fader'
      CaptionGerman = '&Fader'
    end
  end
end
